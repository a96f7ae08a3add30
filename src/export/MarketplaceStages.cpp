#include "export/MarketplaceStages.h"

#include "export/ImageStage.h"

namespace tavelund {

Status MarketplaceStages::fetchItem(WorkerContext& context) {
    return fetch_.fetchItem(context.itemId, {context.workerNumber, context.credentialCursor,
                                             context.log, context.pausePoint, context.cancelToken});
}

Status MarketplaceStages::readRecord(WorkerContext& context) {
    record_ = ItemRecord::read(fetch_.document(), context.packageVersion, context.options);
    if (record_.title.empty()) {
        return Failure{"the gateway's answer holds no item"};
    }
    return {};
}

Status MarketplaceStages::rewriteDescription(WorkerContext& context) {
    return description_.run(context, fetch_.document(), record_, package_);
}

Status MarketplaceStages::fetchPictures(WorkerContext& context) {
    return ImageStage::run(context, fetch_.document(), record_, package_);
}

Result<std::string> MarketplaceStages::packageLine(WorkerContext& context) {
    if (record_.title.empty()) {
        return Failure{"the item has no title"};
    }
    return package_.buildLine(record_, context.itemId, context.packageVersion);
}

std::unique_ptr<ItemStages> MarketplaceStagesFactory::create(WorkerContext& context) {
    return std::make_unique<MarketplaceStages>(GatewayRequest(gatewayEndpoint_), context.transfers,
                                               package_);
}

}  // namespace tavelund
