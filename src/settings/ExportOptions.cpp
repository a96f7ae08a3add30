#include "settings/ExportOptions.h"

#include <cmath>
#include <optional>

#include "text/Encoding.h"
#include "text/NumberText.h"
#include "text/SystemTexts.h"

namespace tavelund {

Status checkRuleValues(const ExportOptions& options) {
    if (options.adjustPrice) {
        const std::optional<double> percent = wholeNumber(options.pricePercent);
        if (!percent || !(*percent > 0)) {
            return Failure{gbkToUtf8(systemText(Text::PricePercentUnusable, options.pricePercent))};
        }
    }
    if (options.unifyStock) {
        const std::optional<double> stock = wholeNumber(options.stockValue);
        if (!stock || *stock < 0 || *stock != std::floor(*stock)) {
            return Failure{gbkToUtf8(systemText(Text::StockValueUnusable, options.stockValue))};
        }
    }
    return {};
}

}  // namespace tavelund
