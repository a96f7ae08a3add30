#pragma once
// Percent-encoding of byte strings (RFC 3986), for texts that go into an address as data.

#include <string>
#include <string_view>

namespace tavelund {

// Every byte is written as "%" and two upper-case hexadecimal digits, except the unreserved
// characters (ASCII letters, digits, "-", ".", "_", "~") and the bytes listed in `alsoKept`.
// GBK characters are encoded byte by byte.
std::string percentEncode(std::string_view bytes, std::string_view alsoKept = {});

}  // namespace tavelund
