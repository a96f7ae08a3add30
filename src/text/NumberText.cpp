#include "text/NumberText.h"

#include <charconv>

#include "text/GbkText.h"

namespace tavelund {
namespace {

// The full-width forms (GBK A3xx) of the characters a number is made of.
std::string toAsciiDigits(std::string_view text) {
    std::string result;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t len = gbkCharLength(text, pos);
        auto lead = static_cast<unsigned char>(text[pos]);
        auto trail = len == 2 ? static_cast<unsigned char>(text[pos + 1]) : 0;
        if (lead == 0xA3 &&
            ((trail >= 0xB0 && trail <= 0xB9) || trail == 0xAB || trail == 0xAD || trail == 0xAE)) {
            result += static_cast<char>(trail - 0x80);
        } else {
            result.append(text.substr(pos, len));
        }
        pos += len;
    }
    return result;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The C locale's white space, whatever the machine's locale says.
bool isBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

double readNumber(std::string_view input) {
    const std::string text = toAsciiDigits(input);
    std::size_t pos = 0;
    while (pos < text.size() && isBlank(text[pos])) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // Only a plain decimal number counts: no "inf", "nan" or hexadecimal forms.
    if (pos >= text.size() || !(isDigit(text[pos]) || (text[pos] == '.' && pos + 1 < text.size() &&
                                                       isDigit(text[pos + 1])))) {
        return 0.0;
    }
    double value = 0.0;
    std::from_chars(text.data() + pos, text.data() + text.size(), value,
                    std::chars_format::general);
    return negative ? -value : value;
}

std::optional<double> wholeNumber(std::string_view input) {
    const std::string text = trimSpaces(toAsciiDigits(input));
    std::size_t pos = text.starts_with('+') || text.starts_with('-') ? 1 : 0;
    // The same plain decimal forms as readNumber: no "inf", "nan" or hexadecimal.
    if (pos >= text.size() || !(isDigit(text[pos]) || (text[pos] == '.' && pos + 1 < text.size() &&
                                                       isDigit(text[pos + 1])))) {
        return std::nullopt;
    }
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] =
        std::from_chars(text.data() + pos, end, value, std::chars_format::general);
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return text[0] == '-' ? -value : value;
}

std::string writeNumber(double value) {
    // "%.13g" as the C locale writes it: a machine set to a decimal comma must not change a
    // price (std::to_chars never looks at the locale).
    char buffer[64];  // "-1.234567890123e-308" is the longest
    return {
        buffer,
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 13).ptr};
}

}  // namespace tavelund
