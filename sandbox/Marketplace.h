#pragma once
// The sites of the sandbox marketplace in one place. A new site is a class of its own (see
// Site.h) and one line in the constructor in Marketplace.cpp.

#include <memory>
#include <vector>

#include "Catalogue.h"
#include "MarketState.h"
#include "SandboxOptions.h"
#include "Site.h"

namespace tavelund::sandbox {

class Marketplace {
public:
    explicit Marketplace(const SandboxOptions& options);
    // The answer of the first site that handles the request; a 404 page when none does.
    Response answer(const Request& request);

private:
    Catalogue catalogue_;
    MarketState state_;
    std::vector<std::unique_ptr<Site>> sites_;
};

}  // namespace tavelund::sandbox
