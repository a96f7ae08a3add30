#pragma once
// The stages of an export worker against the marketplace: the gateway fetch, the item record
// with the price and stock rules, the description, the pictures and the package line.

#include <memory>
#include <string>

#include "api/GatewayRequest.h"
#include "api/ItemFetch.h"
#include "export/DataPackage.h"
#include "export/DescriptionStage.h"
#include "export/ItemRecord.h"
#include "export/ItemStages.h"

namespace tavelund {

class MarketplaceStages : public ItemStages {
public:
    MarketplaceStages(GatewayRequest gateway, Transfers& transfers, DataPackage& package)
        : fetch_(std::move(gateway), transfers), package_(package) {}

    Status fetchItem(WorkerContext& context) override;
    Status readRecord(WorkerContext& context) override;
    Status rewriteDescription(WorkerContext& context) override;
    Status fetchPictures(WorkerContext& context) override;
    Result<std::string> packageLine(WorkerContext& context) override;

private:
    ItemFetch fetch_;
    DataPackage& package_;
    DescriptionStage description_;
    ItemRecord record_;
};

// One set of stages per worker, all writing into one package.
class MarketplaceStagesFactory : public ItemStagesFactory {
public:
    MarketplaceStagesFactory(std::string gatewayEndpoint, DataPackage& package)
        : gatewayEndpoint_(std::move(gatewayEndpoint)), package_(package) {}

    std::unique_ptr<ItemStages> create(WorkerContext& context) override;

private:
    const std::string gatewayEndpoint_;
    DataPackage& package_;
};

}  // namespace tavelund
