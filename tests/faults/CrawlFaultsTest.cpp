// Shop crawls over pages that fail: pages that never answer, pages in a layout of no template,
// and a pager of 10,000 pages over an empty shop; pages in UTF-8 among them read as the others. The
// crawl reads every page once, keeps each row of the pages that answered once, and ends with one
// true completion line.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "collect/ItemCollector.h"
#include "sandbox/CrawlFaultSite.h"
#include "support/Gbk.h"
#include "support/RecordingLog.h"
#include "support/SandboxSuite.h"
#include "support/ShortLimits.h"
#include "text/CharacterReferences.h"

namespace tavelund {
namespace {

using testing::gbk;

// What the log says about a crawl.
struct CrawlLog {
    std::map<std::string, int> pagesRead;  // "p /P" of each "正在读取宝贝列表" line, counted
    std::map<int, std::string> failed;     // page -> the rest of its "读取失败" line
    std::vector<std::string> completions;  // the row counts of the completion lines
    std::string last;                      // the last line
    std::string beforeLast;
};

CrawlLog crawlLog(const std::vector<std::string>& messages) {
    const std::string reading = "  正在读取宝贝列表 第：  ";
    const std::string failure = "  读取失败 第：  ";
    const std::string completion = "  宝贝下载完成 【共提取了：  ";
    CrawlLog log;
    for (const std::string& message : messages) {
        if (const std::size_t at = message.find(reading); at != std::string::npos) {
            ++log.pagesRead[message.substr(at + reading.size(),
                                           message.size() - at - reading.size() - 6)];
        } else if (const std::size_t at = message.find(failure); at != std::string::npos) {
            const std::string rest = message.substr(at + failure.size());
            log.failed[std::stoi(rest)] = rest;
        } else if (message.starts_with(completion)) {
            log.completions.push_back(message.substr(
                completion.size(), message.find(' ', completion.size()) - completion.size()));
        }
        log.beforeLast = log.last;
        log.last = message;
    }
    return log;
}

std::map<std::string, int> everyPageOnce(int pageCount) {
    std::map<std::string, int> pages;
    for (int page = 1; page <= pageCount; ++page) {
        pages[std::to_string(page) + " /" + std::to_string(pageCount)] = 1;
    }
    return pages;
}

class CrawlFaultsTest : public testing::SandboxSuite {
protected:
    static std::string port() { return std::to_string(sandbox().port()); }

    void crawlShop(const std::string& host) {
        collector.mode().selectCollectionMode(CollectionMode::Shop);
        collector.addToList(CollectionMode::Shop, "http://" + host + ":" + port() + "/");
        collector.waitUntilIdle();
    }

    ItemList items;
    testing::RecordingLog log;
    ItemCollector collector{ItemCollectorSetup{items, log, "item.localhost:" + port(),
                                               "detail.localhost:" + port(),
                                               testing::shortLimits()}};
};

TEST_F(CrawlFaultsTest, PagesThatHangOrCannotBeReadAddNothingAndTheRestAddEachRowOnce) {
    crawlShop("rough.localhost");

    const sandbox::ShopDefinition& shop = sandbox::roughShop();
    std::multiset<std::string> expected;
    for (int page = 1; page <= shop.shopPages; ++page) {
        if (sandbox::roughPageReads(page)) {
            for (const sandbox::ShopListing& listing :
                 sandbox::resultPage(shop, 0, page).listings) {
                expected.insert(listing.itemId + " " + decodeCharacterReferences(listing.title) +
                                " " + listing.price);
            }
        }
    }
    std::multiset<std::string> crawled;
    for (const ItemListRow& row : items.rows()) {
        crawled.insert(row.itemId + " " + row.title + " " + row.price);
        EXPECT_EQ(row.address, "http://item.localhost:" + port() + "/item.htm?id=" + row.itemId);
    }
    ASSERT_EQ(expected.size(), 24u);
    EXPECT_EQ(crawled, expected);

    // Every page that gave nothing is named with its address and why; the completion line is
    // followed by the count of them.
    const CrawlLog crawl = crawlLog(log.messages());
    EXPECT_EQ(crawl.pagesRead, everyPageOnce(shop.shopPages));
    EXPECT_EQ(crawl.completions, std::vector<std::string>{"24"});
    ASSERT_EQ(crawl.failed.size(), 6u);
    for (const auto& [page, line] : crawl.failed) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(sandbox::roughPageReads(page));
        EXPECT_NE(line.find(" /12 页 http://rough.localhost:" + port() +
                            "/search.htm?&pageNum=" + std::to_string(page) + "："),
                  std::string::npos);
        EXPECT_NE(line.find(page % 4 == 2 ? "Timeout" : "no item found on the page"),
                  std::string::npos);
    }
    EXPECT_TRUE(crawl.beforeLast.starts_with("  宝贝下载完成 【共提取了：  24"));
    EXPECT_TRUE(crawl.last.starts_with("  有 6 页读取失败，可能缺少 ")) << crawl.last;
    EXPECT_EQ(collector.crawlProgress(), (CrawlProgress{1, 12, 12, 6, 24}));
}

TEST_F(CrawlFaultsTest, TenThousandEmptyPagesAreEachTriedOnceAndCountedAsFailed) {
    crawlShop("empty.localhost");

    EXPECT_EQ(items.size(), 0u);
    const CrawlLog crawl = crawlLog(log.messages());
    EXPECT_EQ(crawl.pagesRead, everyPageOnce(sandbox::kEmptyShopPages));
    EXPECT_EQ(crawl.failed.size(), static_cast<std::size_t>(sandbox::kEmptyShopPages));
    EXPECT_EQ(crawl.completions, std::vector<std::string>{"0"});
    // The shop says it holds nothing, so nothing is missing, but no page was read.
    EXPECT_EQ(crawl.last, "  有 " + std::to_string(sandbox::kEmptyShopPages) +
                              " 页读取失败，可能缺少 0 个宝贝\r\n");
}

}  // namespace
}  // namespace tavelund
