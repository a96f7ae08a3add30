/*
 * Takes the root and the parts of a path from its text alone, without asking the file system.
 */
#include "text/WindowsPath.h"

#include "text/GbkText.h"

namespace tavelund {

std::size_t windowsRootLength(std::string_view path) {
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (path.size() >= 3 && isLetter(path[0]) && path[1] == ':' && path[2] == '\\') {
        return 3;
    }
    return path.starts_with("\\\\") ? 2 : 0;
}

std::vector<std::string_view> windowsPathParts(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = findText(path, "\\", start)) != kNotFound; start = at + 1) {
        parts.push_back(path.substr(start, at - start));
    }
    // The rest after the last backslash is always a part, so an empty path gives one empty part.
    parts.push_back(path.substr(start));
    return parts;
}

}  // namespace tavelund
