#include "export/MarketplaceStages.h"

#include "export/ImageStage.h"

namespace tavelund {

void MarketplaceStages::fetchItem(WorkerContext& context) {
    fetched_ =
        fetch_.fetchItem(context.itemId, {context.workerNumber, context.credentialCursor,
                                          context.log, context.pausePoint, context.cancelToken});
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

Result<std::string> MarketplaceStages::packageLine(WorkerContext& context) {
    if (record_.title.empty()) {
        return Failure{fetched_ ? "the gateway's answer holds no item" : fetched_.reason()};
    }
    return package_.buildLine(record_, context.itemId, context.packageVersion);
}

std::unique_ptr<ItemStages> MarketplaceStagesFactory::create(WorkerContext& context) {
    return std::make_unique<MarketplaceStages>(GatewayRequest(gatewayEndpoint_), context.transfers,
                                               package_);
}

}  // namespace tavelund
