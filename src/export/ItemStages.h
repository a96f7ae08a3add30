#pragma once
// The steps an export worker takes for one item, in the order the worker calls them. Each
// worker creates its own stages (and with them its own document and matchers) and keeps them
// for all its items.

#include <memory>
#include <string>
#include <utility>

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

// Stages that hand every step to other stages; a subclass overrides the steps it watches.
class ForwardingStages : public ItemStages {
public:
    explicit ForwardingStages(std::unique_ptr<ItemStages> stages) : stages_(std::move(stages)) {}

    void fetchItem(WorkerContext& context) override { stages_->fetchItem(context); }
    void readRecord(WorkerContext& context) override { stages_->readRecord(context); }
    void rewriteDescription(WorkerContext& context) override {
        stages_->rewriteDescription(context);
    }
    void fetchPictures(WorkerContext& context) override { stages_->fetchPictures(context); }
    std::string packageLine(WorkerContext& context) override {
        return stages_->packageLine(context);
    }

private:
    std::unique_ptr<ItemStages> stages_;
};

class ItemStagesFactory {
public:
    virtual ~ItemStagesFactory() = default;
    // Called on each worker thread as it starts, by up to five threads at once.
    virtual std::unique_ptr<ItemStages> create(WorkerContext& context) = 0;
};

}  // namespace tavelund
