#pragma once
// Where a package's files lie, from the path of its package file.

#include <filesystem>

#include "text/Result.h"

namespace tavelund {

// The package folder of the package file `savePath`: beside it, named by the file's name up to
// its first ".".
std::filesystem::path packageFolderOf(const std::filesystem::path& savePath);

// Whether `savePath` can name a package file: a file name ending in ".csv" (in any case) with
// something before its first ".", which names the package folder, and no folder in its place.
// Fails with the message to show (UTF-8) otherwise.
Status checkSavePath(const std::filesystem::path& savePath);

}  // namespace tavelund
