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

// `bytes` with each byte for which `encoded(byte)` holds written as "%XX": the one writer the
// encodings of the program share.
template <typename Predicate>
std::string percentEncodeWhere(std::string_view bytes, Predicate encoded) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (encoded(byte)) {
            result += '%';
            result += kHex[byte >> 4];
            result += kHex[byte & 0x0F];
        } else {
            result += c;
        }
    }
    return result;
}

}  // namespace tavelund
