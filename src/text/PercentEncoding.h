#pragma once
// Percent-encoding of byte strings, for texts that go into an address as data.

#include <string>
#include <string_view>

namespace tavelund {

// Every byte is written as "%" and two upper-case hexadecimal digits, except the unreserved
// characters of RFC 3986 (ASCII letters, digits, "-", ".", "_", "~") and the bytes listed in
// `alsoKept`. GBK characters are encoded byte by byte.
std::string percentEncode(std::string_view bytes, std::string_view alsoKept = {});

// Every byte of the GBK text as "%" and two upper-case hexadecimal digits, letters and digits
// included ("图" gives "%CD%BC", "a" gives "%61"): how a description picture's address carries
// its Chinese characters.
std::string percentEncodeGbk(std::string_view text);

}  // namespace tavelund
