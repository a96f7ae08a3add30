#pragma once
// One collection as the shop history keeps it, and the watcher a collector tells of each
// collection that ended.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ItemList.h"

namespace tavelund {

struct CollectedShop {
    std::string address;  // GBK, the typed address as the collector reads it
    std::string kind;     // "shop", "list" or "item"
    std::vector<ItemListRow> rows;
    bool complete = true;   // every page read
    std::int64_t time = 0;  // seconds since the epoch
};

// Called from a collector's threads, once per collection that ended (a crawl cancelled ends
// none).
class CollectionWatcher {
public:
    virtual ~CollectionWatcher() = default;
    virtual void collectionEnded(CollectedShop collected) = 0;
};

}  // namespace tavelund
