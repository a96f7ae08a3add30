#pragma once
// The uniform stock of the settings page ("库存统一为"), applied to every SKU quantity.

#include <string>
#include <string_view>

#include "core/OptionsSource.h"

namespace tavelund {

class StockRule {
public:
    // The options are read anew for every quantity.
    explicit StockRule(const OptionsSource& options) : options_(options) {}

    // Off: the quantity as read. On: the stock value exactly as typed (not trimmed, not checked).
    std::string apply(std::string_view quantity) const;

private:
    const OptionsSource& options_;
};

}  // namespace tavelund
