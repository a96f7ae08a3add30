/*
 * Turns the text of the address box into entries of the item list. addToList notes the address in
 * `collecting_` and branches by mode: a single item is fetched and appended here, while a shop or
 * category has one page read for its page count and is then handed to the crawler. Fetches go
 * through fetchPage with the crawler's cancel token, so one cancellation covers both stages. A
 * cancelled collection ends without a word; other failures are logged as a general line and a
 * reason.
 */
#include "collect/ItemCollector.h"

#include "collect/PageText.h"
#include "collect/TypedAddress.h"
#include "net/HttpEngine.h"
#include "text/CharacterReferences.h"
#include "text/Encoding.h"
#include "text/GbkText.h"

namespace tavelund {

// Members are initialised in the order the class declares them, so `setup_` and `transfers_` must
// be declared before `crawler_`. The values are read from `setup_` because the parameter has been
// moved from.
ItemCollector::ItemCollector(ItemCollectorSetup setup)
    : setup_(std::move(setup)),
      transfers_(setup_.limits),
      crawler_(setup_.items, setup_.log, mode_, transfers_, setup_.marketplaceItemHost,
               setup_.watcher) {}

// A shop is reduced to scheme, host and a slash, so whichever of its pages was typed, it has one
// address in the history. Items and categories keep their full address, and text that is no web
// address is kept trimmed.
std::string historyAddressOf(CollectionMode mode, std::string_view boxText) {
    const std::optional<TypedAddress> typed = typedAddress(boxText);
    if (!typed) {
        return trimmedBoxText(boxText);
    }
    return mode == CollectionMode::Shop && !typed->host.empty()
               ? typed->scheme + "://" + typed->host + "/"
               : typed->address;
}

void ItemCollector::addToList(CollectionMode mode, std::string_view boxText) {
    if (trimmedBoxText(boxText).empty()) {
        return;
    }
    // Set before the branch: addSingleItem and startCrawl both pass it on as the address of this
    // collection.
    collecting_ = historyAddressOf(mode, boxText);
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
    const std::optional<TypedAddress> typed = typedAddress(boxText);
    if (!typed) {
        logFailure(Text::NoItemRecognised,
                   systemText(Text::AddressNotWeb, trimmedBoxText(boxText)));
        return;
    }
    const Result<std::string> page = fetchPage(typed->address);
    // Asked before the result is looked at, so that a fetch broken off by the user is not logged
    // as a page that could not be read.
    if (crawler_.cancelToken().cancelled()) {
        return;
    }
    if (!page) {
        logFailure(Text::NoItemRecognised,
                   systemText(Text::PageNotRead, typed->address, utf8ToGbk(page.reason())));
        return;
    }
    // Takes what stands between the two markers: itemId:"123", gives 123. A missing marker and a
    // blank value end alike, at the checks below.
    std::string itemId = textBetweenIgnoringCase(*page, "itemId:\"", "\",");
    std::string title =
        decodeCharacterReferences(textBetweenIgnoringCase(*page, "<title>", "</title>"));
    if (trimSpaces(itemId).empty()) {
        logFailure(Text::NoItemRecognised,
                   systemText(Text::ItemIdMissing, typed->address, setup_.marketplaceItemHost,
                              setup_.mallItemHost));
        return;
    }
    if (trimSpaces(title).empty()) {
        logFailure(Text::NoItemRecognised, systemText(Text::ItemTitleMissing, typed->address));
        return;
    }
    const ItemListRow row{std::move(title), {}, typed->address, std::move(itemId)};
    // The watcher hears of the item before the list does, so it is told even when the item is
    // already listed. It may be null.
    if (setup_.watcher != nullptr) {
        setup_.watcher->collectionEnded({collecting_, "item", {row}});
    }
    // A result above zero means that the row was there already; the count logged is 1 because one
    // row was offered.
    if (setup_.items.appendNew({row}) > 0) {
        setup_.log.write(systemText(Text::ItemsAlreadyListed, 1));
    }
}

void ItemCollector::addShop(std::string_view boxText) {
    const std::optional<TypedAddress> typed = typedAddress(boxText);
    if (!typed) {
        logFailure(Text::BadShopAddress, systemText(Text::AddressNotWeb, trimmedBoxText(boxText)));
        return;
    }
    if (typed->host.empty()) {
        logFailure(Text::BadShopAddress, systemText(Text::ShopHostMissing, typed->address));
        return;
    }
    // Refused before any request: an item page's host is not the shop's own, and the search
    // address below is built from the host.
    if (isItemPageHost(typed->host)) {
        logFailure(Text::BadShopAddress, systemText(Text::ShopHostIsItemHost, typed->host));
        return;
    }
    const std::string search = typed->scheme + "://" + typed->host + "/search.htm?search=y";
    const Result<std::string> page = fetchPage(search);
    if (crawler_.cancelToken().cancelled()) {
        return;
    }
    // No return here: the empty page goes on to startCrawl, which logs that there is no page count
    // and stops without giving a second reason.
    if (!page) {
        logFailure(Text::BadShopAddress,
                   systemText(Text::PageNotRead, search, utf8ToGbk(page.reason())));
    }
    ShopCrawl crawl;
    crawl.shopHost = typed->host;
    crawl.scheme = typed->scheme;
    startCrawl(page.valueOr({}), search, std::move(crawl));
}

void ItemCollector::addCategory(std::string_view boxText) {
    const std::optional<TypedAddress> typed = typedAddress(boxText);
    if (!typed) {
        logFailure(Text::BadCategoryAddress,
                   systemText(Text::AddressNotWeb, trimmedBoxText(boxText)));
        return;
    }
    const ShopCategory category = categoryOf(typed->address);
    // Without a filter there is nothing to hold the crawl to one category, so the address is
    // refused before it is fetched.
    if (category.categoryFilter.empty()) {
        logFailure(Text::BadCategoryAddress,
                   systemText(Text::CategoryMarkerMissing, typed->address));
        return;
    }
    // Only the typed address itself (kind 3) makes page addresses without the shop's host.
    if (typed->host.empty() && category.categoryKind != 3) {
        logFailure(Text::BadCategoryAddress, systemText(Text::ShopHostMissing, typed->address));
        return;
    }
    const Result<std::string> page = fetchPage(typed->address);
    if (crawler_.cancelToken().cancelled()) {
        return;
    }
    // Goes on with an empty page, as addShop does, and startCrawl ends it.
    if (!page) {
        logFailure(Text::EmptyCategoryPage,
                   systemText(Text::PageNotRead, typed->address, utf8ToGbk(page.reason())));
    }
    ShopCrawl crawl;
    crawl.shopHost = typed->host;
    crawl.categoryKind = category.categoryKind;
    crawl.categoryFilter = category.categoryFilter;
    crawl.scheme = typed->scheme;
    startCrawl(page.valueOr({}), typed->address, std::move(crawl));
}

// Starts the crawl only when the page yields a page count. `pagesText` is the number as the page
// gives it and `pageCount` the one the crawl uses; where a bound made them differ, the switch logs
// which one it was.
void ItemCollector::startCrawl(std::string_view page, std::string_view address, ShopCrawl crawl) {
    const PageCountText count = readPageCount(page);
    setup_.log.write(systemText(Text::ItemCount, count.countText));
    if (count.pageCount == 0) {
        setup_.log.write(systemText(Text::NoPageCount));
        // An empty page has said why already.
        if (!page.empty()) {
            // Tells a page without a pager from one whose pager gives a number that cannot be
            // used.
            setup_.log.write(count.pagesText.empty()
                                 ? systemText(Text::PagerMissing, address)
                                 : systemText(Text::PagesNotPositive, address, count.pagesText));
        }
        return;
    }
    setup_.log.write(systemText(Text::PageRange, count.pagesText, count.pagesText));
    switch (count.bound) {
        case PageCountBound::RoundedUp:
            setup_.log.write(systemText(Text::PagesRoundedUp, count.pagesText, count.pageCount));
            break;
        case PageCountBound::ItemCount:
            setup_.log.write(systemText(Text::PagesBoundByItems, count.pagesText, count.countText,
                                        count.pageCount));
            break;
        case PageCountBound::Cap:
            setup_.log.write(systemText(Text::PagesCapped, count.pagesText, count.pageCount));
            break;
        case PageCountBound::None:
            break;
    }
    // Only now is the crawl complete; the callers have filled in the host, the scheme and, for a
    // category, its filter.
    crawl.pageCount = count.pageCount;
    crawl.itemCount = count.itemCount;
    crawler_.start(std::move(crawl), collecting_);
}

Result<std::string> ItemCollector::fetchPage(std::string_view address) {
    const Result<HttpAnswer> answer =
        HttpEngine::fetch(transfers_, address, &crawler_.cancelToken());
    if (!answer) {
        return Failure{answer.reason()};
    }
    // An empty body has to be a failure: startCrawl takes an empty page as one whose reason has
    // been logged, and would otherwise stop without giving any.
    if (answer->body.empty()) {
        return Failure{"the page came back empty"};
    }
    return pageText(answer->body, answer->headers);
}

// Host names compare without regard to case, as the network does.
bool ItemCollector::isItemPageHost(std::string_view host) const {
    const std::string lowered = asciiLower(host);
    return lowered == asciiLower(setup_.marketplaceItemHost) ||
           lowered == asciiLower(setup_.mallItemHost);
}

// `why` is written as it comes, so callers convert a UTF-8 reason with utf8ToGbk first.
void ItemCollector::logFailure(Text line, const std::string& why) {
    setup_.log.write(systemText(line));
    setup_.log.write(why);
}

}  // namespace tavelund
