#pragma once
// Percent-encoding of byte strings, for texts that go into an address as data.

#include <filesystem>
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

// A local file or folder as the file:// address that a browser or the listing tool opens:
// "file://" and the absolute, normalised path with "/" between its parts on every platform (a
// Windows path "C:\a" gives "file:///C:/a"). The path's UTF-8 bytes, which is how browsers read a
// file address, are percent-encoded except the unreserved characters, "/" and ":", so the
// address is plain ASCII and reads the same in a GBK text.
std::string fileUrl(const std::filesystem::path& path);

// "%XX" as the byte it stands for ("%" without two hexadecimal digits stays); with
// `plusIsSpace`, "+" as a space (as a form's query writes it).
std::string percentDecode(std::string_view text, bool plusIsSpace = false);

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
