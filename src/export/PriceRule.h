#pragma once
// The price percentage of the settings page ("价格调整"), applied to every SKU price and once to
// the item's price.

#include <string>
#include <string_view>

#include "core/OptionsSource.h"

namespace tavelund {

class PriceRule {
public:
    // The options are read anew for every price, so a change on the page counts from the next
    // price on.
    explicit PriceRule(const OptionsSource& options) : options_(options) {}

    // Off: the text as read. On: price × percent / 100, both read as numbers, written as a number
    // text; when the decimal places hold a whole number from 0 to 6 the result is first rounded
    // half away from zero to that many places.
    std::string apply(std::string_view price) const;

private:
    const OptionsSource& options_;
};

}  // namespace tavelund
