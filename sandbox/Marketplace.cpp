/*
 * Builds the sandbox's sites once and passes each request along them until one claims it. The
 * catalogue and the mutable state belong to this class and are lent to the sites that need them,
 * so a change one site makes to the state shows in the answers of the others. The order in which
 * the constructor adds the sites is the order in which they are asked.
 */
#include "Marketplace.h"

#include "ConfigSite.h"
#include "ControlSite.h"
#include "CrawlFaultSite.h"
#include "EditedShopSite.h"
#include "FaultSite.h"
#include "GatewaySite.h"
#include "ItemPageSite.h"
#include "NormalShopSite.h"
#include "PictureSite.h"
#include "StaticSite.h"
#include "StreetShopSite.h"
#include "TmallShopSite.h"
#include "WangpuShopSite.h"

namespace tavelund::sandbox {
namespace {

// What a picture answer waits beyond the server's latency for the pictures' own.
std::chrono::milliseconds pictureDelayOf(const SandboxOptions& options) {
    // Negative when pictures are to be quicker than the rest: 50 ms for pictures and 200 ms for
    // the server give -150 ms, which PictureSite adds to its answer's delay.
    return options.pictureLatency ? *options.pictureLatency - options.latency
                                  : std::chrono::milliseconds(0);
}

}  // namespace

// PictureSite keeps references to both members. They are declared before sites_ and so destroyed
// after it; keep that order.
Marketplace::Marketplace(const SandboxOptions& options)
    : catalogue_(options.seed), state_(options.market) {
    // Faults come first: their paths work on every host.
    sites_.push_back(std::make_unique<FaultSite>());
    sites_.push_back(std::make_unique<StaticSite>());
    sites_.push_back(std::make_unique<GatewaySite>(catalogue_, state_));
    sites_.push_back(std::make_unique<ConfigSite>(state_));
    sites_.push_back(std::make_unique<PictureSite>(catalogue_, state_, pictureDelayOf(options)));
    sites_.push_back(std::make_unique<ControlSite>(catalogue_, state_));
    // One class can serve several shops that share a template; the definition passed in tells them
    // apart.
    sites_.push_back(std::make_unique<NormalShopSite>(shopDefinition("normal")));
    sites_.push_back(std::make_unique<NormalShopSite>(shopDefinition("tiny")));
    sites_.push_back(std::make_unique<WangpuShopSite>(shopDefinition("wangpu")));
    sites_.push_back(std::make_unique<StreetShopSite>(shopDefinition("street")));
    sites_.push_back(std::make_unique<TmallShopSite>(shopDefinition("tmall")));
    sites_.push_back(std::make_unique<TmallShopSite>(shopDefinition("utf8")));
    sites_.push_back(std::make_unique<WangpuShopSite>(shopDefinition("meta")));
    sites_.push_back(std::make_unique<NormalShopSite>(shopDefinition("nearmiss")));
    sites_.push_back(std::make_unique<NormalShopSite>(shopDefinition("vast")));
    sites_.push_back(std::make_unique<CrawlFaultSite>());
    sites_.push_back(std::make_unique<ItemPageSite>());
    sites_.push_back(std::make_unique<EditedShopSite>(state_));
}

Response Marketplace::answer(const Request& request) {
    for (const auto& site : sites_) {
        // The first site to say yes has the last word: a 404 from it is returned and no later site
        // is tried.
        if (site->handles(request)) {
            return site->handle(request);
        }
    }
    return Response::content("text/html", "<html><body>no such site</body></html>", 404);
}

}  // namespace tavelund::sandbox
