#pragma once
// Windows paths held as GBK texts, for a package that is imported on a Windows machine: their
// root and their parts. A GBK character's second byte can be a backslash, so every search steps
// over double-byte characters.

#include <cstddef>
#include <string_view>
#include <vector>

namespace tavelund {

// The length of the path's root: 3 for a drive ("D:\"), 2 for a network share ("\\" before
// the server's name), 0 when the path starts with neither.
std::size_t windowsRootLength(std::string_view path);

// The parts of `path` between its backslashes, empty ones included ("a\\b\" gives "a", "", "b",
// "").
std::vector<std::string_view> windowsPathParts(std::string_view path);

}  // namespace tavelund
