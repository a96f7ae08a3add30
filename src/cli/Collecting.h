#pragma once
// A collection as tavelund-cli runs it, for collect and sync alike: one address through the
// collector, the crawl it starts run to its end, and what the shop history keeps of it.

#include <string>
#include <vector>

#include "collect/CollectionMode.h"
#include "collect/ShopCrawler.h"
#include "core/ItemList.h"
#include "history/HistoryDatabase.h"
#include "settings/SettingsFile.h"

namespace tavelund::cli {

struct Collected {
    std::vector<ItemListRow> rows;
    CrawlProgress crawl;  // all zero for a single item
};

// "添加到列表" for `url` (UTF-8, as typed) in `mode`, waited for to its end.
Collected collectAddress(CollectionMode mode, const std::string& url,
                         const ServiceSettings& services);

// The collection as the history records it: the address as the collector reads it (so a shop
// typed two ways is one shop), the mode's name, and complete when every page was read.
CollectedShop collectedShopOf(CollectionMode mode, const std::string& url,
                              const Collected& collected);

}  // namespace tavelund::cli
