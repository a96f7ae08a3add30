#include "export/SellerRules.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "text/GbkText.h"
#include "text/NumberText.h"

namespace tavelund {
namespace {

constexpr int kMostDecimalPlaces = 6;
constexpr int kSignificantDigits = 13;  // as many as a written number carries

// The decimal places of the settings page when they hold a whole number from 0 to 6.
std::optional<int> decimalPlaces(std::string_view text) {
    const std::string places = trimSpaces(text);
    if (places.empty() || places.size() > 3) {
        return std::nullopt;
    }
    int value = 0;
    for (char c : places) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    if (value > kMostDecimalPlaces) {
        return std::nullopt;
    }
    return value;
}

// Rounds half away from zero on the value as it would be written (13 significant digits), so
// 2.675 gives 2.68 although the nearest double lies just below 2.675.
double roundHalfAwayFromZero(double value, int places) {
    if (!std::isfinite(value)) {
        return value;
    }
    // "d.dddddddddddde±x": the 13 digits and the power of ten of the first, written and read
    // back by std::to_chars and std::from_chars, which never look at the machine's locale (a
    // decimal comma would cut the read short).
    char written[48];
    const char* end = std::to_chars(written, written + sizeof written, std::fabs(value),
                                    std::chars_format::scientific, kSignificantDigits - 1)
                          .ptr;
    const std::string_view text(written, static_cast<std::size_t>(end - written));
    const std::size_t e = text.find('e');
    std::string digits(text.substr(0, e));
    std::erase(digits, '.');
    int exponent = 0;
    const std::string_view power = text.substr(e + (text[e + 1] == '+' ? 2 : 1));
    std::from_chars(power.data(), power.data() + power.size(), exponent);
    const int keep = exponent + 1 + places;  // digits before the cut
    if (keep >= kSignificantDigits) {
        return value;
    }
    if (keep < 0) {
        return 0.0;
    }
    long long kept = 0;
    std::from_chars(digits.data(), digits.data() + keep, kept);
    if (digits[static_cast<std::size_t>(keep)] >= '5') {
        ++kept;
    }
    if (kept == 0) {
        return 0.0;  // never "-0"
    }
    // Both operands are exact, so the quotient is the double nearest the decimal result.
    const double rounded = static_cast<double>(kept) / std::pow(10.0, places);
    return value < 0 ? -rounded : rounded;
}

}  // namespace

std::string PriceRule::apply(std::string_view price) const {
    const ExportOptions options = options_.exportOptions();
    if (!options.adjustPrice) {
        return std::string(price);
    }
    double adjusted = readNumber(price) * readNumber(options.pricePercent);
    adjusted /= 100;
    if (const std::optional<int> places = decimalPlaces(options.priceDecimals)) {
        adjusted = roundHalfAwayFromZero(adjusted, *places);
    }
    return writeNumber(adjusted);
}

std::string StockRule::apply(std::string_view quantity) const {
    ExportOptions options = options_.exportOptions();
    if (!options.unifyStock) {
        return std::string(quantity);
    }
    return std::move(options.stockValue);
}

std::string applyReplacements(std::string_view text, const ExportOptions& options) {
    std::string result(text);
    for (const TextReplacement& pair : options.replacements) {
        if (!pair.find.empty()) {
            result = replaceAll(result, pair.find, pair.replaceWith);
        }
    }
    return result;
}

}  // namespace tavelund
