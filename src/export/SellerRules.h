#pragma once
// The seller's rules of the settings page that change an item on its way into the package: the
// price percentage ("价格调整"), applied to every SKU price and once to the item's price; the
// uniform stock ("库存统一为"), applied to every SKU quantity; and the three find-and-replace
// pairs ("替换一：" to "替换三："), applied to the cleaned title and to the finished description.

#include <string>
#include <string_view>

#include "core/FrontEnd.h"
#include "settings/ExportOptions.h"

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

class StockRule {
public:
    // The options are read anew for every quantity.
    explicit StockRule(const OptionsSource& options) : options_(options) {}

    // Off: the quantity as read. On: the stock value exactly as typed (not trimmed, not checked).
    std::string apply(std::string_view quantity) const;

private:
    const OptionsSource& options_;
};

// Pairs 1, 2 and 3 in turn, each replacing every occurrence of its find text, with case and
// stepping over double-byte characters; a pair whose find text is empty is skipped.
std::string applyReplacements(std::string_view text, const ExportOptions& options);

}  // namespace tavelund
