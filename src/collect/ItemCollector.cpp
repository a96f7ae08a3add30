#include "collect/ItemCollector.h"

#include "collect/PageText.h"
#include "net/HttpEngine.h"
#include "text/GbkText.h"
#include "text/SystemTexts.h"

namespace tavelund {
namespace {

// The host of a typed shop or category address: between "http://" and the next "/".
std::string typedHost(std::string_view boxText) {
    return trimSpaces(textBetweenIgnoringCase(boxText, "http://", "/"));
}

}  // namespace

ItemCollector::ItemCollector(ItemCollectorSetup setup)
    : setup_(std::move(setup)),
      transfers_(setup_.limits),
      crawler_(setup_.items, setup_.log, mode_, transfers_, setup_.marketplaceItemHost) {}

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
        setup_.log.write(systemText(Text::NoItemRecognised));
        return;
    }
    setup_.items.append({std::move(title), {}, std::string(boxText), std::move(itemId)});
}

void ItemCollector::addShop(std::string_view boxText) {
    ShopCrawl crawl;
    crawl.shopHost = typedHost(boxText);
    if (crawl.shopHost.empty() || isItemPageHost(crawl.shopHost)) {
        setup_.log.write(systemText(Text::BadShopAddress));
        return;
    }
    const std::string page = fetchText("http://" + crawl.shopHost + "/search.htm?search=y");
    if (crawler_.cancelToken().cancelled()) {
        return;
    }
    if (page.empty()) {
        setup_.log.write(systemText(Text::BadShopAddress));
    }
    startCrawl(page, std::move(crawl));
}

void ItemCollector::addCategory(std::string_view boxText) {
    const ShopCategory category = categoryOf(boxText);
    if (category.categoryFilter.empty()) {
        setup_.log.write(systemText(Text::BadCategoryAddress));
        return;
    }
    const std::string page = fetchText(boxText);
    if (crawler_.cancelToken().cancelled()) {
        return;
    }
    if (page.empty()) {
        setup_.log.write(systemText(Text::EmptyCategoryPage));
    }
    ShopCrawl crawl;
    crawl.shopHost = typedHost(boxText);
    crawl.categoryKind = category.categoryKind;
    crawl.categoryFilter = category.categoryFilter;
    startCrawl(page, std::move(crawl));
}

void ItemCollector::startCrawl(std::string_view page, ShopCrawl crawl) {
    const PageCountText pageCount = readPageCount(page);
    setup_.log.write(systemText(Text::ItemCount, pageCount.countText));
    if (pageCount.pageCount == 0) {
        setup_.log.write(systemText(Text::NoPageCount));
        return;
    }
    setup_.log.write(systemText(Text::PageRange, pageCount.pagesText, pageCount.pagesText));
    crawl.pageCount = pageCount.pageCount;
    crawl.itemCount = pageCount.itemCount;
    crawler_.start(std::move(crawl));
}

std::string ItemCollector::fetchText(std::string_view address) {
    std::string headers;
    const Result<std::string> body =
        HttpEngine::fetch(transfers_, address, {.headersOut = &headers}, &crawler_.cancelToken());
    return body ? pageText(*body, headers) : std::string();
}

// Host names compare without regard to case, as the network does.
bool ItemCollector::isItemPageHost(std::string_view host) const {
    const std::string lowered = asciiLower(host);
    return lowered == asciiLower(setup_.marketplaceItemHost) ||
           lowered == asciiLower(setup_.mallItemHost);
}

}  // namespace tavelund
