#include "Marketplace.h"

#include "FaultSite.h"
#include "StaticSite.h"

namespace tavelund::sandbox {

Marketplace::Marketplace() {
    // Faults come first: their paths work on every host.
    sites_.push_back(std::make_unique<FaultSite>());
    sites_.push_back(std::make_unique<StaticSite>());
}

Response Marketplace::answer(const Request& request) {
    for (const auto& site : sites_) {
        if (site->handles(request)) {
            return site->handle(request);
        }
    }
    return Response::content("text/html", "<html><body>no such site</body></html>", 404);
}

}  // namespace tavelund::sandbox
