#include "text/PercentEncoding.h"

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
    const std::u8string utf8 =
        std::filesystem::absolute(path).lexically_normal().generic_u8string();
    std::string text(utf8.begin(), utf8.end());
    if (!text.starts_with('/')) {
        text.insert(0, "/");  // "C:/a" becomes "/C:/a"
    }
    return "file://" + percentEncode(text, "/:");
}

}  // namespace tavelund
