// "添加到列表" and the crawl it starts, against the sandbox's shops and item pages.

#include "collect/ItemCollector.h"
#include "text/CharacterReferences.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <set>

#include "sandbox/ShopCatalogue.h"
#include "support/Gbk.h"
#include "support/RecordingLog.h"
#include "support/SandboxSuite.h"
#include "support/WaitFor.h"
#include "text/GbkText.h"

namespace tavelund {
namespace {

using testing::gbk;
using Messages = std::vector<std::string>;
using PageSet = std::set<int>;

const std::string kBadItem = "  地址输入不正确，未识别到宝贝！\r\n";
const std::string kBadShop = "  店铺地址输入不正确，未识别到宝贝！\r\n";
const std::string kBadCategory = "  分类地址输入不正确，未识别到宝贝！\r\n";
const std::string kNoPageCount = "  该分类未识别到宝贝！\r\n";

// A log that also lets a test act at the moment a line is written, on the writing thread.
class HookedLog : public testing::RecordingLog {
public:
    void append(std::string line) override {
        RecordingLog::append(line);
        if (onLine) {
            onLine(line);
        }
    }
    std::function<void(const std::string&)> onLine;
};

// The log's messages, sorted into the crawler's kinds of line.
struct CrawlLines {
    std::multiset<std::string> pagesRead;  // "p /P" of each "正在读取宝贝列表" line
    int successLines = 0;
    int failureLines = 0;  // "读取失败" lines
    int completionLines = 0;
    // The last line is the completion line, or it is followed by the pages-failed line alone.
    bool lastIsCompletionWith(std::size_t rows) const { return lastCompletion == rows; }
    std::optional<std::size_t> lastCompletion;  // the row count of the completion line
    std::optional<std::string> failedPagesLine;  // "有 N 页读取失败…", when it is the last line
};

// The text between `left` and `right` when `message` holds both in that order.
std::optional<std::string> between(std::string_view message, std::string_view left,
                                   std::string_view right) {
    const std::size_t start = message.find(left);
    const std::size_t end = message.rfind(right);
    if (start == std::string_view::npos || end == std::string_view::npos ||
        end < start + left.size()) {
        return std::nullopt;
    }
    return std::string(message.substr(start + left.size(), end - start - left.size()));
}

CrawlLines crawlLines(const Messages& messages) {
    CrawlLines lines;
    for (const std::string& message : messages) {
        const bool failedPages = message.starts_with("  有 ") &&
                                 message.find(" 页读取失败，可能缺少 ") != std::string::npos;
        if (!failedPages) {
            lines.lastCompletion.reset();
        }
        lines.failedPagesLine.reset();
        if (message.starts_with("  线程：")) {
            if (auto page = between(message, "  正在读取宝贝列表 第：  ", " 页\r\n")) {
                lines.pagesRead.insert(*page);
            } else if (auto rows = between(message, "  读取成功，成功提取了：  ", "  个宝贝\r\n")) {
                lines.successLines += rows->find_first_not_of("0123456789") == std::string::npos;
            } else if (message.find("  读取失败 第：  ") != std::string::npos) {
                ++lines.failureLines;
            }
        } else if (auto rows =
                       between(message, "  宝贝下载完成 【共提取了：  ", "  个宝贝】\r\n")) {
            ++lines.completionLines;
            lines.lastCompletion = std::stoul(*rows);
        } else if (failedPages) {
            lines.failedPagesLine = message;
        }
    }
    return lines;
}

std::multiset<std::string> pageLabels(const PageSet& pages, int pageCount) {
    std::multiset<std::string> labels;
    for (int page : pages) {
        labels.insert(std::to_string(page) + " /" + std::to_string(pageCount));
    }
    return labels;
}

PageSet pagesUpTo(int count) {
    PageSet pages;
    for (int page = 1; page <= count; ++page) {
        pages.insert(page);
    }
    return pages;
}

// Rows as crawled, put in the order of shop, category and page; the rows of one page keep the
// order in which they were appended.
std::vector<ItemListRow> inPageOrder(std::vector<ItemListRow> rows) {
    std::ranges::stable_sort(rows, {}, [](const ItemListRow& row) {
        return row.itemId.substr(0, row.itemId.size() - 2);
    });
    return rows;
}

class ItemCollectorTest : public testing::SandboxSuite {
protected:
    static std::string port() { return std::to_string(sandbox().port()); }
    static std::string itemHost() { return "item.localhost:" + port(); }

    // The rows the given pages of a shop's category must give, in page order.
    // Of `pages`, or of every page when it is empty.
    static std::vector<ItemListRow> expectedRows(std::string_view shopName, int category,
                                                 PageSet pages = {}) {
        const sandbox::ShopDefinition& shop = sandbox::shopDefinition(shopName);
        if (pages.empty()) {
            pages = pagesUpTo(sandbox::pageCountOf(shop, category));
        }
        std::vector<ItemListRow> rows;
        for (int page : pages) {
            const sandbox::ShopResultPage listed = sandbox::resultPage(shop, category, page);
            for (std::size_t n = 0; listed.hasPagerMarker && n < listed.listings.size(); ++n) {
                const sandbox::ShopListing& listing = listed.listings[n];
                if (!listing.idLast && !listing.nearMiss) {
                    // The page's text of the title, its character references decoded.
                    rows.push_back({decodeCharacterReferences(listing.title),
                                    n < listed.pricesShown ? listing.price : "",
                                    "http://" + itemHost() + "/item.htm?id=" + listing.itemId,
                                    listing.itemId});
                }
            }
        }
        return rows;
    }

    // "添加到列表" in `mode`, after choosing it on the navigation bar; then waits for the crawl.
    void collect(CollectionMode mode, std::string_view boxText) {
        collector_->mode().selectCollectionMode(mode);
        collector_->addToList(mode, boxText);
        collector_->waitUntilIdle();
    }

    static std::vector<std::string> targets() {
        std::vector<std::string> result;
        for (const testing::LoggedRequest& request : sandbox().requests()) {
            result.push_back(request.target);
        }
        return result;
    }

    // The page numbers asked for by targets that start with `stem`, each as often as asked.
    static std::multiset<int> pagesFetched(std::string_view stem) {
        std::multiset<int> pages;
        for (const std::string& target : targets()) {
            if (target.starts_with(stem) && target.size() > stem.size()) {
                pages.insert(std::stoi(target.substr(stem.size())));
            }
        }
        return pages;
    }

    static std::string stemOf(std::string_view kindTail) {
        return "/search.htm?&search=y&" + std::string(kindTail) +
               "&viewType=grid&orderType=_hotsell&pageNum=";
    }

    ItemList items_;
    HookedLog log_;
    std::unique_ptr<ItemCollector> collector_ = std::make_unique<ItemCollector>(
        ItemCollectorSetup{items_, log_, itemHost(), "detail.localhost:" + port()});
};

struct ShopCase {
    std::string shop;
    std::size_t rowCount;  // what its pages' oddities leave of the 12 items listed
    int failedPages = 0;   // pages whose items the crawler cannot read
};

class ShopTemplates : public ItemCollectorTest, public ::testing::WithParamInterface<ShopCase> {};

TEST_P(ShopTemplates, WholeShopGivesExactlyTheRowsOfItsPages) {
    const ShopCase& c = GetParam();
    collect(CollectionMode::Shop, url(c.shop, "/index.htm"));

    const std::vector<ItemListRow> rows = inPageOrder(items_.rows());
    EXPECT_EQ(rows, expectedRows(c.shop, 0));
    EXPECT_EQ(rows.size(), c.rowCount);

    // The search page, then each of the three pages exactly once.
    const std::vector<std::string> asked = targets();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), "/search.htm?search=y");
    EXPECT_EQ(pagesFetched("/search.htm?&pageNum="), (std::multiset<int>{1, 2, 3}));
    EXPECT_EQ(asked.size(), 4u);

    const Messages messages = log_.messages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0], "  共搜索到：12 个商品\r\n");
    EXPECT_EQ(messages[1], "  宝贝页码从第 1 页到第  3  页下载，总页码数是 3 页！\r\n");
    const CrawlLines lines = crawlLines(messages);
    EXPECT_EQ(lines.pagesRead, pageLabels({1, 2, 3}, 3));
    EXPECT_EQ(lines.successLines, 3 - c.failedPages);
    EXPECT_EQ(lines.failureLines, c.failedPages);
    EXPECT_EQ(lines.completionLines, 1);
    EXPECT_TRUE(lines.lastIsCompletionWith(rows.size()));
    // The shop said 12 items: what the failed pages held is what may be missing.
    EXPECT_EQ(lines.failedPagesLine,
              c.failedPages == 0
                  ? std::nullopt
                  : std::optional<std::string>("  有 " + std::to_string(c.failedPages) +
                                               " 页读取失败，可能缺少 " +
                                               std::to_string(12 - rows.size()) + " 个宝贝\r\n"));
    EXPECT_EQ(collector_->crawlProgress(),
              (CrawlProgress{1, 3, 3, c.failedPages, static_cast<int>(rows.size())}));
}

INSTANTIATE_TEST_SUITE_P(EachTemplate, ShopTemplates,
                         ::testing::Values(ShopCase{"normal",
                                                    11},  // one link with its id last is skipped
                                           ShopCase{"wangpu", 12},    // upper-case tags
                                           ShopCase{"street", 12},    // two items without a price
                                           ShopCase{"tmall", 8, 1}),  // a page without "到第"
                         [](const auto& info) { return info.param.shop; });

// Shops as some serve their pages: in UTF-8 (the rows still GBK, as the list file is), and with a
// listing whose markup misses the template by an attribute, which gives no row and lends nothing
// to its neighbours.
INSTANTIATE_TEST_SUITE_P(AsServed, ShopTemplates,
                         ::testing::Values(ShopCase{"utf8", 12},  // declared in the header
                                           ShopCase{"meta", 12},  // declared only in a <meta> tag
                                           ShopCase{"nearmiss", 11}),
                         [](const auto& info) { return info.param.shop; });

TEST_F(ItemCollectorTest, StreetItemsWithoutAPriceKeepAnEmptyPriceColumn) {
    collect(CollectionMode::Shop, url("street", "/"));
    const auto empty = std::ranges::count(items_.rows(), "", &ItemListRow::price);
    EXPECT_EQ(empty, 2);
}

// A pager that claims 10^12 pages over a shop of 4 items: the crawl reads 4 pages, and says so.
TEST_F(ItemCollectorTest, APagerClaimingMorePagesThanItemsIsBoundedByTheCount) {
    collector_->mode().selectCollectionMode(CollectionMode::Shop);
    collector_->addToList(CollectionMode::Shop, url("vast", "/"));
    // Before waiting: a crawl of that many pages would not end.
    ASSERT_EQ(collector_->crawlProgress().pageCount, 4);
    collector_->waitUntilIdle();

    const Messages messages = log_.messages();
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages[0], "  共搜索到：4 个商品\r\n");
    EXPECT_EQ(messages[1],
              "  宝贝页码从第 1 页到第  1000000000000  页下载，总页码数是 1000000000000 页！\r\n");
    EXPECT_EQ(messages[2], "  页码数 1000000000000 多于商品数 4，按 4 页下载\r\n");
    EXPECT_EQ(inPageOrder(items_.rows()), expectedRows("vast", 0));
    EXPECT_EQ(pagesFetched("/search.htm?&pageNum="), (std::multiset<int>{1, 2, 3, 4}));
    const CrawlLines lines = crawlLines(messages);
    EXPECT_EQ(lines.pagesRead, pageLabels(pagesUpTo(4), 4));
    EXPECT_EQ(lines.completionLines, 1);
}

TEST_F(ItemCollectorTest, CategoryAddressesCrawlTheirCategory) {
    struct Case {
        std::string shop;
        std::string path;  // typed
        int category;
        std::string pageStem;  // of the crawler's page addresses
    };
    const Case cases[] = {
        {"normal", "/search.htm?search=y&scid=2&viewType=grid", 2, stemOf("scid=2")},
        {"wangpu", "/search.htm?search=y&catId=3&orderType=x", 3, stemOf("catId=3")},
        {"street", "/category-2.htm?search=y", 2, stemOf("catId=2")},
        // The typed address is the stem itself; a pager of 1/1 has one page read by five threads.
        {"tmall", "/search.htm?searcy_type=item&scid=1&pageNum=", 1,
         "/search.htm?searcy_type=item&scid=1&pageNum="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        items_.clear();
        sandbox().clearLog();
        collect(CollectionMode::List, url(c.shop, c.path));

        EXPECT_EQ(inPageOrder(items_.rows()), expectedRows(c.shop, c.category));
        ASSERT_FALSE(targets().empty());
        EXPECT_EQ(targets().front(), c.path);
        const PageSet all = pagesUpTo(c.category);
        EXPECT_EQ(pagesFetched(c.pageStem), std::multiset<int>(all.begin(), all.end()));
        EXPECT_EQ(targets().size(), all.size() + 1);
    }
}

TEST_F(ItemCollectorTest, SingleItemAddsTheRowOfItsPage) {
    const std::string address = url("item", "/item.htm?id=11000102");
    collect(CollectionMode::SingleItem, address);
    const std::optional<sandbox::ShopListing> listing = sandbox::listingOf("11000102");
    ASSERT_TRUE(listing);
    EXPECT_EQ(items_.rows(), (std::vector<ItemListRow>{{listing->title, "", address, "11000102"}}));
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(ItemCollectorTest, ItemsAlreadyListedAreNotAddedAgainAndTheLogSaysHowMany) {
    collect(CollectionMode::Shop, url("wangpu", "/index.htm"));
    const std::vector<ItemListRow> once = items_.rows();
    ASSERT_EQ(once.size(), 12u);
    collect(CollectionMode::Shop, url("wangpu", "/index.htm"));
    EXPECT_EQ(items_.rows(), once);
    EXPECT_EQ(log_.messages().back(), "  12 个宝贝已经在列表里，没有重复添加\r\n");

    const std::string address = url("item", "/item.htm?id=11000102");
    collect(CollectionMode::SingleItem, address);
    collect(CollectionMode::SingleItem, address);
    EXPECT_EQ(items_.size(), 13u);
    EXPECT_EQ(log_.messages().back(), "  1 个宝贝已经在列表里，没有重复添加\r\n");
}

// The shop history hears of every collection with every row it found, those already listed
// too, under the shop's scheme and host; a crawl with failed pages is not complete.
TEST_F(ItemCollectorTest, TheWatcherHearsOfEveryCollectionWithEveryRowItFound) {
    struct Watcher : CollectionWatcher {
        void collectionEnded(CollectedShop collected) override {
            std::lock_guard lock(mutex);
            ended.push_back(std::move(collected));
        }
        std::mutex mutex;
        std::vector<CollectedShop> ended;
    } watcher;
    collector_ = std::make_unique<ItemCollector>(
        ItemCollectorSetup{items_, log_, itemHost(), "detail.localhost:" + port(), {}, &watcher});
    collect(CollectionMode::Shop, url("wangpu", "/index.htm"));
    collect(CollectionMode::Shop, url("wangpu", "/search.htm"));
    collect(CollectionMode::Shop, url("broken", "/"));
    const std::string address = url("item", "/item.htm?id=11000102");
    collect(CollectionMode::SingleItem, address);

    ASSERT_EQ(watcher.ended.size(), 4u);
    for (const std::size_t n : {0u, 1u}) {
        EXPECT_EQ(watcher.ended[n].address, "http://wangpu.localhost:" + port() + "/");
        EXPECT_EQ(watcher.ended[n].kind, "shop");
        EXPECT_TRUE(watcher.ended[n].complete);
        std::vector<ItemListRow> rows = watcher.ended[n].rows;
        std::vector<ItemListRow> expected = expectedRows("wangpu", 0);
        std::ranges::sort(rows, {}, &ItemListRow::itemId);
        std::ranges::sort(expected, {}, &ItemListRow::itemId);
        EXPECT_EQ(rows, expected);
    }
    EXPECT_FALSE(watcher.ended[2].complete);
    EXPECT_EQ(watcher.ended[3].kind, "item");
    EXPECT_EQ(watcher.ended[3].address, address);
    EXPECT_EQ(watcher.ended[3].rows.size(), 1u);
}

TEST_F(ItemCollectorTest, WhatIsNotRecognisedLeavesTheListAsItWasWithItsLogLines) {
    // Each failure's own line, then the line that says why.
    struct Case {
        const char* name;
        CollectionMode mode;
        std::string box;
        std::vector<::testing::Matcher<std::string>> messages;
        std::size_t requests;
    };
    using ::testing::StartsWith;
    const std::string unreachable = "http://127.0.0.1:1";  // nothing listens there
    const std::string notRead = " 读取失败：";
    const std::string noPager = " 的页面里没有页码（page-info 或 ui-page-s-len）\r\n";
    const std::string noCategory =
        "”里没有分类编号：分类地址应含有 &scid=编号&、&catId=编号&、category-编号. 或 "
        "searcy_type\r\n";
    const Case cases[] = {
        {"empty box", CollectionMode::Shop, "", {}, 0},
        {"spaces only", CollectionMode::SingleItem, gbk(" 　 "), {}, 0},
        {"line breaks only", CollectionMode::Shop, "\r\n\t\r\n", {}, 0},
        {"no mode chosen", CollectionMode::None, url("item", "/item.htm?id=11000102"), {}, 0},
        {"placeholder left in the box",
         CollectionMode::SingleItem,
         gbk("请输入宝贝地址"),
         {kBadItem,
          "  “请输入宝贝地址”不是网页地址：应以 http:// 或 https:// 开头，后面是网站的域名\r\n"},
         0},
        {"item id but empty title",
         CollectionMode::SingleItem,
         url("item", "/item.htm?id=1"),
         {kBadItem, "  " + url("item", "/item.htm?id=1") + " 的页面里没有宝贝标题（<title>）\r\n"},
         1},
        {"page without item id",
         CollectionMode::SingleItem,
         url("item", "/item.htm?id=99"),
         {kBadItem, "  " + url("item", "/item.htm?id=99") +
                        " 的页面里没有宝贝编号（itemId）：请输入 " + itemHost() +
                        " 或 detail.localhost:" + port() + " 上的宝贝页面地址\r\n"},
         1},
        {"item page not read",
         CollectionMode::SingleItem,
         unreachable + "/item.htm?id=2",
         {kBadItem, StartsWith("  " + unreachable + "/item.htm?id=2" + notRead)},
         0},
        {"shop address without / after the host",
         CollectionMode::Shop,
         "http://normal.localhost:" + port(),
         {kBadShop, "  “http://normal.localhost:" + port() +
                        "”里没有店铺域名：店铺地址应是 http://店铺域名/ 的形式，域名后要有“/”\r\n"},
         0},
        {"a scheme other than http",
         CollectionMode::Shop,
         "ftp://normal.localhost/",
         {kBadShop,
          "  “ftp://normal.localhost/”不是网页地址：应以 http:// 或 https:// 开头，后面是网站的域名"
          "\r\n"},
         0},
        {"the item host",
         CollectionMode::Shop,
         url("item", "/item.htm?id=11000102"),
         {kBadShop, "  " + itemHost() + " 是宝贝页面的域名：请输入店铺首页的地址\r\n"},
         0},
        {"the mall host, in any case",
         CollectionMode::Shop,
         "http://DETAIL.localhost:" + port() + "/",
         {kBadShop, "  detail.localhost:" + port() + " 是宝贝页面的域名：请输入店铺首页的地址\r\n"},
         0},
        {"shop search page empty",
         CollectionMode::Shop,
         unreachable + "/",
         {kBadShop, StartsWith("  " + unreachable + "/search.htm?search=y" + notRead),
          "  共搜索到： 个商品\r\n", kNoPageCount},
         0},
        {"shop page without pager",
         CollectionMode::Shop,
         url("nosuch", "/"),
         {"  共搜索到： 个商品\r\n", kNoPageCount,
          "  " + url("nosuch", "/search.htm?search=y") + noPager},
         1},
        {"scid right after ?",
         CollectionMode::List,
         url("normal", "/search.htm?scid=2&x=1"),
         {kBadCategory, "  “" + url("normal", "/search.htm?scid=2&x=1") + noCategory},
         0},
        {"catId at the end",
         CollectionMode::List,
         url("normal", "/search.htm?search=y&catId=2"),
         {kBadCategory, "  “" + url("normal", "/search.htm?search=y&catId=2") + noCategory},
         0},
        {"category address without / after the host",
         CollectionMode::List,
         "http://normal.localhost:" + port() + "?search=y&scid=2&x",
         {kBadCategory, "  “http://normal.localhost:" + port() +
                            "?search=y&scid=2&x”里没有店铺域名：店铺地址应是 http://店铺域名/ "
                            "的形式，域名后要有“/”\r\n"},
         0},
        {"category page empty",
         CollectionMode::List,
         unreachable + "/search.htm?search=y&scid=2&x",
         {"  店铺地址输入不正确，未识别到宝贝！1\r\n",
          StartsWith("  " + unreachable + "/search.htm?search=y&scid=2&x" + notRead),
          "  共搜索到： 个商品\r\n", kNoPageCount},
         0},
        {"category the shop lacks",
         CollectionMode::List,
         url("normal", "/search.htm?search=y&scid=61&x"),
         {"  共搜索到：0 个商品\r\n", kNoPageCount,
          "  " + url("normal", "/search.htm?search=y&scid=61&x") + noPager},
         1},
    };
    const ItemListRow kept{"kept", "1", "http://x/", "7"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        items_.replaceAll({kept});
        sandbox().clearLog();
        HookedLog log;
        ItemCollector collector({items_, log, itemHost(), "detail.localhost:" + port()});
        collector.addToList(c.mode, c.box);
        collector.waitUntilIdle();
        EXPECT_EQ(items_.rows(), std::vector<ItemListRow>{kept});
        EXPECT_THAT(log.messages(), ::testing::ElementsAreArray(c.messages));
        EXPECT_EQ(sandbox().requests().size(), c.requests);
    }
}

// What a seller pastes: the address as the browser shows it, with or without its scheme, with
// the host in capitals, with spaces, tabs and line breaks around it. Each gives what its plain
// http form gives: the same pages asked for, the same rows, the same log.
TEST_F(ItemCollectorTest, PastedAddressesAreReadAsTheirPlainForms) {
    struct Case {
        CollectionMode mode;
        std::string host;
        std::string upperHost;
        std::string path;
    };
    const Case cases[] = {
        {CollectionMode::SingleItem, "item", "ITEM", "/item.htm?id=11000102"},
        {CollectionMode::Shop, "normal", "NORMAL", "/index.htm"},
        {CollectionMode::List, "wangpu", "WANGPU", "/search.htm?search=y&catId=3&orderType=x"},
        {CollectionMode::List, "tmall", "TMALL", "/search.htm?searcy_type=item&scid=1&pageNum="},
    };
    struct Outcome {
        std::vector<ItemListRow> rows;
        std::vector<std::string> targets;
        Messages messages;  // but the crawler threads' lines, which come in any order
        std::multiset<std::string> pagesRead;
    };
    const auto outcomeOf = [this](CollectionMode mode, const std::string& box) {
        items_.clear();
        sandbox().clearLog();
        testing::RecordingLog log;
        ItemCollector collector({items_, log, itemHost(), "detail.localhost:" + port()});
        collector.mode().selectCollectionMode(mode);
        collector.addToList(mode, box);
        collector.waitUntilIdle();
        std::vector<std::string> asked = targets();
        std::ranges::sort(asked);  // the crawler's threads ask in any order
        Messages messages = log.messages();
        std::erase_if(messages, [](const std::string& m) { return m.starts_with("  线程："); });
        return Outcome{inPageOrder(items_.rows()), asked, messages,
                       crawlLines(log.messages()).pagesRead};
    };
    for (const Case& c : cases) {
        const std::string hostAndPath = c.host + ".localhost:" + port() + c.path;
        const Outcome plain = outcomeOf(c.mode, "http://" + hostAndPath);
        ASSERT_FALSE(plain.rows.empty()) << hostAndPath;
        const std::string upperHost = "HTTP://" + c.upperHost + ".LOCALHOST:" + port();
        for (const std::string& pasted :
             {hostAndPath, upperHost + c.path, " http://" + hostAndPath + " ",
              gbk("　") + "\thttp://" + hostAndPath + "\r\n", "\r\n" + hostAndPath + "\n\n"}) {
            SCOPED_TRACE(pasted);
            const Outcome outcome = outcomeOf(c.mode, pasted);
            EXPECT_EQ(outcome.rows, plain.rows);
            EXPECT_EQ(outcome.targets, plain.targets);
            EXPECT_EQ(outcome.messages, plain.messages);
            EXPECT_EQ(outcome.pagesRead, plain.pagesRead);
        }
    }
}

// The sandbox speaks no TLS: that the fetch of an https address fails shows it went out as https.
TEST_F(ItemCollectorTest, HttpsAddressesAreFetchedOverHttps) {
    struct Case {
        CollectionMode mode;
        std::string path;
        std::string firstLine;
        std::string fetched;  // the page the recognition asks for
    };
    const std::string shop = "https://normal.localhost:" + port();
    const Case cases[] = {
        {CollectionMode::SingleItem, "/item.htm?id=11000102", kBadItem, "/item.htm?id=11000102"},
        {CollectionMode::Shop, "/", kBadShop, "/search.htm?search=y"},
        {CollectionMode::List, "/search.htm?search=y&scid=2&x",
         "  店铺地址输入不正确，未识别到宝贝！1\r\n", "/search.htm?search=y&scid=2&x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        testing::RecordingLog log;
        ItemCollector collector({items_, log, itemHost(), "detail.localhost:" + port()});
        collector.mode().selectCollectionMode(c.mode);
        collector.addToList(c.mode, "HTTPS://NORMAL.localhost:" + port() + c.path);
        collector.waitUntilIdle();
        const Messages messages = log.messages();
        ASSERT_GE(messages.size(), 2u);
        EXPECT_EQ(messages[0], c.firstLine);
        EXPECT_THAT(messages[1], ::testing::StartsWith("  " + shop + c.fetched + " 读取失败："));
    }
}

TEST_F(ItemCollectorTest, SwitchToSingleItemModeStopsTheFetchesButNotTheClaims) {
    // At the first page read the user switches modes: pages claimed before are fetched, every
    // later one is claimed and logged only. Whatever the timing, no thread fetches after its own
    // first page, so at most five of the twelve pages come from the shop.
    log_.onLine = [this](const std::string& line) {
        if (containsText(line, gbk("正在读取宝贝列表"))) {
            collector_->mode().selectCollectionMode(CollectionMode::SingleItem);
        }
    };
    collect(CollectionMode::List, url("normal", "/search.htm?search=y&scid=12&x"));

    const std::multiset<int> fetched = pagesFetched(stemOf("scid=12"));
    const PageSet fetchedOnce(fetched.begin(), fetched.end());
    EXPECT_EQ(fetchedOnce.size(), fetched.size());
    EXPECT_GE(fetched.size(), 1u);
    EXPECT_LE(fetched.size(), 5u);
    EXPECT_EQ(inPageOrder(items_.rows()), expectedRows("normal", 12, fetchedOnce));

    const CrawlLines lines = crawlLines(log_.messages());
    EXPECT_EQ(lines.pagesRead, pageLabels(pagesUpTo(12), 12));
    EXPECT_EQ(lines.successLines, 12);
    EXPECT_EQ(lines.completionLines, 1);
    EXPECT_TRUE(lines.lastIsCompletionWith(items_.size()));
}

TEST_F(ItemCollectorTest, SecondCrawlTakesOverTheRunningThreads) {
    // The first crawl's pages take 500 ms each, so the second one starts while five of them are
    // in flight and before the last ones are claimed.
    const std::string firstStem = "/search.htm?searcy_type=item&scid=12&pageDelay=500&pageNum=";
    collector_->mode().selectCollectionMode(CollectionMode::List);
    collector_->addToList(CollectionMode::List, url("normal", firstStem));
    ASSERT_TRUE(testing::waitFor([&] { return !crawlLines(log_.messages()).pagesRead.empty(); }));
    collector_->addToList(CollectionMode::List, url("wangpu", "/search.htm?search=y&catId=3&x"));
    collector_->waitUntilIdle();

    const std::multiset<int> first = pagesFetched(firstStem);
    const PageSet firstOnce(first.begin(), first.end());
    EXPECT_EQ(firstOnce.size(), first.size());
    EXPECT_LT(first.size(), 12u);
    EXPECT_EQ(pagesFetched(stemOf("catId=3")), (std::multiset<int>{1, 2, 3}));

    std::vector<ItemListRow> expected = expectedRows("normal", 12, firstOnce);
    std::ranges::copy(expectedRows("wangpu", 3), std::back_inserter(expected));
    EXPECT_EQ(inPageOrder(items_.rows()), expected);

    // The first crawl never had all its pages claimed: one completion line, after every page.
    const CrawlLines lines = crawlLines(log_.messages());
    std::multiset<std::string> pagesRead = pageLabels(firstOnce, 12);
    pagesRead.merge(pageLabels({1, 2, 3}, 3));
    EXPECT_EQ(lines.pagesRead, pagesRead);
    EXPECT_EQ(lines.completionLines, 1);
    EXPECT_TRUE(lines.lastIsCompletionWith(items_.size()));

    // The progress counts the second crawl's pages only, though the first one's came in too.
    EXPECT_EQ(collector_->crawlProgress().crawlNumber, 2);
    EXPECT_EQ(collector_->crawlProgress().pagesDone, 3);
    EXPECT_EQ(collector_->crawlProgress().pageCount, 3);
}

TEST_F(ItemCollectorTest, ShutDownLeavesPagesInFlightAtOnceAndWritesNothingMore) {
    collector_->mode().selectCollectionMode(CollectionMode::List);
    collector_->addToList(
        CollectionMode::List,
        url("normal", "/search.htm?searcy_type=item&scid=12&pageDelay=60000&pageNum="));
    // The recognition's page and five held pages.
    ASSERT_TRUE(testing::waitFor([] { return sandbox().requests().size() == 6; }));

    const auto start = std::chrono::steady_clock::now();
    collector_.reset();
    // Without the cancel the pages would hold every thread for a minute.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(log_.messages().size(), 2u);
    EXPECT_TRUE(items_.rows().empty());
}

}  // namespace
}  // namespace tavelund
