/*
 * Writes bytes as "%XX" and reads them back. Both encoders and the file address go through
 * percentEncodeWhere and differ only in which bytes they let stand; decoding is one pass of its
 * own.
 */
#include "text/PercentEncoding.h"

#include <system_error>

namespace tavelund {
namespace {

bool isUnreserved(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

}  // namespace

std::string percentEncode(std::string_view bytes, std::string_view alsoKept) {
    return percentEncodeWhere(bytes, [alsoKept](unsigned char byte) {
        return !isUnreserved(byte) && alsoKept.find(static_cast<char>(byte)) == alsoKept.npos;
    });
}

std::string percentEncodeGbk(std::string_view text) {
    return percentEncodeWhere(text, [](unsigned char) { return true; });
}

std::string fileUrl(const std::filesystem::path& path) {
    std::error_code error;
    // The overload with an error code keeps a failed lookup of the current folder from throwing.
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // Without a current folder to lean on, the path stands as given.
    const std::u8string utf8 = (error ? path : absolute).lexically_normal().generic_u8string();
    const std::string text(utf8.begin(), utf8.end());
    // "C:/a" becomes "file:///C:/a"
    return (text.starts_with('/') ? "file://" : "file:///") + percentEncode(text, "/:");
}

std::string percentDecode(std::string_view text, bool plusIsSpace) {
    const auto hexValue = [](char c) {
        // Upper-case digits stand first and lower-case ones 16 places on, so "b" is found at 27
        // and 27 % 16 gives 11, as "B" does.
        const std::size_t at = std::string_view("0123456789ABCDEF0123456789abcdef").find(c);
        return at == std::string_view::npos ? -1 : static_cast<int>(at % 16);
    };
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            // Steps over both digits, so decoded text is never read again: "%2541" gives "%41",
            // not "A".
            i += 2;
        } else if (text[i] == '+' && plusIsSpace) {
            decoded += ' ';
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

}  // namespace tavelund
