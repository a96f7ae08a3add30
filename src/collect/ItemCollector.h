#pragma once
// The engine behind the page "采集": the collection mode, the recognition run by "添加到列表",
// and the crawler it starts. A front end keeps one for the program's life.

#include <string>
#include <string_view>

#include "collect/CollectionMode.h"
#include "collect/ShopCrawler.h"
#include "core/CollectedShop.h"
#include "core/FrontEnd.h"
#include "core/ItemList.h"
#include "net/Transfers.h"
#include "text/Result.h"
#include "text/SystemTexts.h"

namespace tavelund {

// What a collector works with. The list and the log must outlive it.
struct ItemCollectorSetup {
    ItemList& items;
    OperationLog& log;
    std::string marketplaceItemHost;  // item addresses are made with it; no shop has it
    std::string mallItemHost;         // no shop has it either
    TransferLimits limits = {};       // of every page the collector and its crawler fetch
    // Told of every collection that ended, with every row it found (the shop history); none:
    // nobody is.
    CollectionWatcher* watcher = nullptr;
};

class ItemCollector {
public:
    explicit ItemCollector(ItemCollectorSetup setup);

    // The mode the crawler reads on every page.
    CollectionModeState& mode() { return mode_; }

    // "添加到列表" with the address box's text, in `mode`. Single item: fetches the item page and
    // appends its row. List and shop: reads the page count and starts the crawl, without waiting
    // for it. The text is read as its plain address (TypedAddress.h): an https address, one
    // without a scheme or with the host in capitals, and spaces and line breaks around it are
    // all taken. Every failure is a line in the log, followed by a line that says why; the list
    // is then left as it was. Waits for its own fetches; runs on one thread at a time.
    void addToList(CollectionMode mode, std::string_view boxText);

    // Blocks until every crawler thread started so far has ended.
    void waitUntilIdle() { crawler_.waitUntilIdle(); }
    // How far the crawl that "添加到列表" started last has come.
    CrawlProgress crawlProgress() const { return crawler_.progress(); }
    // For shut-down: running fetches give up at once and crawler threads leave without another
    // row or line; later calls fetch nothing. The destructor does the same and joins the threads.
    void cancel() { crawler_.cancel(); }

private:
    void addSingleItem(std::string_view boxText);
    void addShop(std::string_view boxText);
    void addCategory(std::string_view boxText);
    // Reads the count and the pager of `page` (fetched from `address`) and starts the crawl of
    // `crawl` (its page count still 0).
    void startCrawl(std::string_view page, std::string_view address, ShopCrawl crawl);
    // The page as GBK text (PageText.h); fails when it cannot be fetched or comes back empty.
    Result<std::string> fetchPage(std::string_view address);
    bool isItemPageHost(std::string_view host) const;
    // Logs `line` and then why, as the system's own lines: the first says what failed.
    void logFailure(Text line, const std::string& why);

    ItemCollectorSetup setup_;
    Transfers transfers_;
    CollectionModeState mode_;
    ShopCrawler crawler_;
    std::string collecting_;  // historyAddressOf the box's text "添加到列表" runs for
};

// The address under which the shop history keeps a collection of the box's text in `mode`: a
// whole shop by its scheme and host alone ("http://host/"), whatever page of it was typed; a
// list or an item by its address as typed (TypedAddress.h).
std::string historyAddressOf(CollectionMode mode, std::string_view boxText);

}  // namespace tavelund
