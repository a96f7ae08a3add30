#pragma once
// Numbers read from and written into texts, as prices and percentages are.

#include <optional>
#include <string>
#include <string_view>

namespace tavelund {

// Full-width digits, signs and points become ASCII; leading white space is skipped; the longest
// leading decimal number (sign, digits, fraction, exponent) is the value; no number reads as 0.
double readNumber(std::string_view text);

// The text as one decimal number and nothing else (spaces around it aside, full-width forms
// read as ASCII); none when anything else stands in it or it is empty.
std::optional<double> wholeNumber(std::string_view text);

// At most 13 significant digits in the shortest form ("%.13g"): 128.0 gives "128".
std::string writeNumber(double value);

}  // namespace tavelund
