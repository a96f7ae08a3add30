/*
 * Hands back either the given quantity or the stock value, judged on one options reading.
 */
#include "export/StockRule.h"

namespace tavelund {

std::string StockRule::apply(std::string_view quantity) const {
    ExportOptions options = options_.exportOptions();
    if (!options.unifyStock) {
        return std::string(quantity);
    }
    return std::move(options.stockValue);
}

}  // namespace tavelund
