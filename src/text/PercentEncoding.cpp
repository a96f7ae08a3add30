#include "text/PercentEncoding.h"

namespace tavelund {
namespace {

bool isUnreserved(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

// `bytes` with each byte for which `encoded(byte)` holds written as "%XX".
template <typename Predicate>
std::string encodeWhere(std::string_view bytes, Predicate encoded) {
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

}  // namespace

std::string percentEncode(std::string_view bytes, std::string_view alsoKept) {
    return encodeWhere(bytes, [alsoKept](unsigned char byte) {
        return !isUnreserved(byte) && alsoKept.find(static_cast<char>(byte)) == alsoKept.npos;
    });
}

std::string percentEncodeGbk(std::string_view text) {
    return encodeWhere(text, [](unsigned char) { return true; });
}

}  // namespace tavelund
