#pragma once
// Numbers read from and written into texts, as prices and percentages are.

#include <string>
#include <string_view>

namespace tavelund {

// Full-width digits, signs and points become ASCII; leading white space is skipped; the longest
// leading decimal number (sign, digits, fraction, exponent) is the value; no number reads as 0.
double readNumber(std::string_view text);

// At most 13 significant digits in the shortest form ("%.13g"): 128.0 gives "128".
std::string writeNumber(double value);

}  // namespace tavelund
