#include "export/MarketplaceStages.h"

#include "export/ImageStage.h"

namespace tavelund {

void MarketplaceStages::fetchItem(WorkerContext& context) {
    fetch_.fetchItem(context);
}

void MarketplaceStages::readRecord(WorkerContext& context) {
    record_ = ItemRecord::read(fetch_.document(), context.packageVersion, context.options);
}

void MarketplaceStages::rewriteDescription(WorkerContext& context) {
    // A stop ends the stage half way; the worker's next pause point ends the item.
    description_.run(context, fetch_.document(), record_, package_);
}

void MarketplaceStages::fetchPictures(WorkerContext& context) {
    // A stop ends the stage half way; the worker's next pause point ends the item.
    ImageStage::run(context, fetch_.document(), record_, package_);
}

std::string MarketplaceStages::packageLine(WorkerContext& context) {
    if (record_.title.empty()) {
        return {};
    }
    return package_.buildLine(record_, context.itemId, context.packageVersion);
}

std::unique_ptr<ItemStages> MarketplaceStagesFactory::create(WorkerContext&) {
    return std::make_unique<MarketplaceStages>(GatewayRequest(gatewayEndpoint_), package_);
}

}  // namespace tavelund
