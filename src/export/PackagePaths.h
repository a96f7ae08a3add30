#pragma once
// Where a package's files lie, from the path of its package file.

#include <filesystem>

namespace tavelund {

// The package folder of the package file `savePath`: beside it, named by the file's name up to
// its first ".".
std::filesystem::path packageFolderOf(const std::filesystem::path& savePath);

}  // namespace tavelund
