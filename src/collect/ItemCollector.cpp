#include "collect/ItemCollector.h"

#include "net/HttpEngine.h"
#include "text/Encoding.h"
#include "text/GbkText.h"

namespace tavelund {
namespace {

struct Texts {
    std::string noItem = utf8ToGbk("  地址输入不正确，未识别到宝贝！\r\n");
    std::string badShop = utf8ToGbk("  店铺地址输入不正确，未识别到宝贝！\r\n");
    std::string badCategory = utf8ToGbk("  分类地址输入不正确，未识别到宝贝！\r\n");
    std::string emptyCategoryPage = utf8ToGbk("  店铺地址输入不正确，未识别到宝贝！1\r\n");
    std::string noPageCount = utf8ToGbk("  该分类未识别到宝贝！\r\n");
    std::string count = utf8ToGbk("  共搜索到：");
    std::string countEnd = utf8ToGbk(" 个商品\r\n");
    std::string pagesFrom = utf8ToGbk("  宝贝页码从第 1 页到第  ");
    std::string pagesTotal = utf8ToGbk("  页下载，总页码数是 ");
    std::string pagesEnd = utf8ToGbk(" 页！\r\n");
};

const Texts& texts() {
    static const Texts instance;
    return instance;
}

// The host of a typed shop or category address: between "http://" and the next "/".
std::string typedHost(std::string_view boxText) {
    return trimSpaces(textBetweenIgnoringCase(boxText, "http://", "/"));
}

}  // namespace

ItemCollector::ItemCollector(ItemCollectorSetup setup)
    : setup_(std::move(setup)),
      crawler_(setup_.items, setup_.log, mode_, setup_.marketplaceItemHost) {}

void ItemCollector::addToList(CollectionMode mode, std::string_view boxText) {
    if (trimSpaces(boxText).empty()) {
        return;
    }
    switch (mode) {
        case CollectionMode::SingleItem:
            addSingleItem(boxText);
            break;
        case CollectionMode::Shop:
            addShop(boxText);
            break;
        case CollectionMode::List:
            addCategory(boxText);
            break;
        case CollectionMode::None:
            break;
    }
}

void ItemCollector::addSingleItem(std::string_view boxText) {
    const std::string page = fetchText(boxText);
    if (crawler_.cancelToken().cancelled()) {
        return;
    }
    std::string itemId = textBetweenIgnoringCase(page, "itemId:\"", "\",");
    std::string title = textBetweenIgnoringCase(page, "<title>", "</title>");
    if (trimSpaces(itemId).empty() || trimSpaces(title).empty()) {
        setup_.log.write(texts().noItem);
        return;
    }
    setup_.items.append({std::move(title), {}, std::string(boxText), std::move(itemId)});
}

void ItemCollector::addShop(std::string_view boxText) {
    ShopCrawl crawl;
    crawl.shopHost = typedHost(boxText);
    if (crawl.shopHost.empty() || isItemPageHost(crawl.shopHost)) {
        setup_.log.write(texts().badShop);
        return;
    }
    const std::string page = fetchText("http://" + crawl.shopHost + "/search.htm?search=y");
    if (crawler_.cancelToken().cancelled()) {
        return;
    }
    if (page.empty()) {
        setup_.log.write(texts().badShop);
    }
    startCrawl(page, std::move(crawl));
}

void ItemCollector::addCategory(std::string_view boxText) {
    const ShopCategory category = categoryOf(boxText);
    if (category.categoryFilter.empty()) {
        setup_.log.write(texts().badCategory);
        return;
    }
    const std::string page = fetchText(boxText);
    if (crawler_.cancelToken().cancelled()) {
        return;
    }
    if (page.empty()) {
        setup_.log.write(texts().emptyCategoryPage);
    }
    ShopCrawl crawl;
    crawl.shopHost = typedHost(boxText);
    crawl.categoryKind = category.categoryKind;
    crawl.categoryFilter = category.categoryFilter;
    startCrawl(page, std::move(crawl));
}

void ItemCollector::startCrawl(std::string_view page, ShopCrawl crawl) {
    const Texts& text = texts();
    const PageCountText pageCount = readPageCount(page);
    setup_.log.write(text.count + pageCount.countText + text.countEnd);
    if (pageCount.pageCount == 0) {
        setup_.log.write(text.noPageCount);
        return;
    }
    setup_.log.write(text.pagesFrom + pageCount.pagesText + text.pagesTotal + pageCount.pagesText +
                     text.pagesEnd);
    crawl.pageCount = pageCount.pageCount;
    crawler_.start(std::move(crawl));
}

std::string ItemCollector::fetchText(std::string_view address) const {
    return nulToSpace(HttpEngine::fetch(address, {}, &crawler_.cancelToken()));
}

// Host names compare without regard to case, as the network does.
bool ItemCollector::isItemPageHost(std::string_view host) const {
    const std::string lowered = asciiLower(host);
    return lowered == asciiLower(setup_.marketplaceItemHost) ||
           lowered == asciiLower(setup_.mallItemHost);
}

}  // namespace tavelund
