#pragma once
// The steps an export worker takes for one item, in the order the worker calls them. Each
// worker creates its own stages (and with them its own document and matchers) and keeps them
// for all its items.

#include <memory>
#include <string>

#include "export/WorkerContext.h"

namespace tavelund {

class ItemStages {
public:
    virtual ~ItemStages() = default;

    // Fetches the record of `context.itemId` from the gateway, moving `credentialCursor` on
    // refusals; the worker goes on with whatever answer it got.
    virtual void fetchItem(WorkerContext& context) = 0;
    // Reads and cleans the item's values and applies the price and stock rules.
    virtual void readRecord(WorkerContext& context) = 0;
    // Rewrites the description and, when wanted, fetches the pictures it shows.
    virtual void rewriteDescription(WorkerContext& context) = 0;
    // Fetches the main pictures, then the property pictures.
    virtual void fetchPictures(WorkerContext& context) = 0;
    // The item's package line for `context.packageVersion`, or the empty text when the item
    // has no title (it then counts as a failure).
    virtual std::string packageLine(WorkerContext& context) = 0;
};

class ItemStagesFactory {
public:
    virtual ~ItemStagesFactory() = default;
    // Called on each worker thread as it starts, by up to five threads at once.
    virtual std::unique_ptr<ItemStages> create(WorkerContext& context) = 0;
};

}  // namespace tavelund
