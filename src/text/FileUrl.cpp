/*
 * Makes a path absolute and normalises it by its text alone, so symbolic links stay unresolved,
 * before percent-encoding its UTF-8 bytes.
 */
#include "text/FileUrl.h"

#include "text/PercentEncoding.h"

namespace tavelund {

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
