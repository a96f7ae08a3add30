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
#include "net/Transfers.h"
#include "settings/SettingsFile.h"

namespace tavelund {

class MarketplaceStages : public ItemStages {
public:
    MarketplaceStages(GatewayRequest gateway, Transfers& transfers, DataPackage& package,
                      GatewayPatience patience = {})
        : fetch_(std::move(gateway), transfers, patience), package_(package) {}

    Result<GatewayAnswer> fetchItem(WorkerContext& context) override;
    Result<ItemRecord> readRecord(WorkerContext& context, const XmlDocument& answer) override;
    Result<ItemRecord> rewriteDescription(WorkerContext& context, const XmlDocument& answer,
                                          ItemRecord record) override;
    Result<ItemRecord> fetchPictures(WorkerContext& context, const XmlDocument& answer,
                                     ItemRecord record) override;
    Result<std::string> packageLine(WorkerContext& context, const ItemRecord& record) override;

private:
    ItemFetch fetch_;  // holds the answer of the item fetched last
    DataPackage& package_;
    DescriptionStage description_;
};

// One set of stages per worker, all writing into one package.
class MarketplaceStagesFactory : public ItemStagesFactory {
public:
    MarketplaceStagesFactory(std::string gatewayEndpoint, DataPackage& package,
                             GatewayPatience patience = {})
        : gatewayEndpoint_(std::move(gatewayEndpoint)), package_(package), patience_(patience) {}

    std::unique_ptr<ItemStages> create(WorkerContext& context) override;

private:
    const std::string gatewayEndpoint_;
    DataPackage& package_;
    const GatewayPatience patience_;
};

// The waits the service settings allow for the gateway's bans and temporary faults.
GatewayPatience gatewayPatienceOf(const ServiceSettings& service);

// The transfers the service settings set up: the CA file, the connect-to table and how many
// pictures are downloaded at once.
TransferLimits transferLimitsOf(const ServiceSettings& service);

}  // namespace tavelund
