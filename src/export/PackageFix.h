#pragma once
// An existing package made to fit the listing tool as an export of today would have made it:
// titles over 60 bytes cut at a character boundary, main and property pictures over 500 KB or
// in a format the tool does not take written anew as JPEG under their own names. The package file
// is written anew in one piece only when a line changed; no file is ever deleted.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "image/PictureFit.h"
#include "text/Result.h"

namespace tavelund {

struct PackageChange {
    enum class Kind { TitleCut, PictureFitted, PictureUnfit };
    Kind kind;
    std::size_t line = 0;  // of the file, from 1
    std::string itemId;
    std::string subject;      // GBK: the text cut off, or the picture file's name
    FittedPicture picture{};  // of PictureFitted, without its bytes
    std::string reason{};     // of PictureUnfit (UTF-8)
};

struct PackageFix {
    std::vector<PackageChange> changes;
    bool packageWritten = false;  // the package file had a line to change
};

// Fixes the package at `packageFile` and the pictures its lines name in the package folder.
// Fails, saying why, when the file cannot be read as CSV text or written back; a picture that
// cannot be decoded is left as it is and told as PictureUnfit.
Result<PackageFix> fixPackage(const std::filesystem::path& packageFile);

}  // namespace tavelund
