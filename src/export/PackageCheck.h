#pragma once
// A package checked as the listing tool will take it: what it would refuse or import wrongly,
// line by line. The export checks what it wrote; tavelund-cli check checks any package.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "export/PackageFinding.h"
#include "text/Result.h"

namespace tavelund {

struct PackageCheck {
    int version = 0;        // the layout checked: 4 or 5
    std::size_t items = 0;  // lines below the header
    std::vector<PackageFinding> findings;
    // The picture files the lines name, found or not: the picture text's and the description's.
    // Their paths' texts: a path object of its parts takes ten times the memory, for tens of
    // thousands of pictures.
    std::vector<std::string> pictures;
};

// Checks the package at `packageFile` and the pictures of its package folder (beside it, named
// after it): the header and the field count of every line, that every byte is GBK, that the
// picture text names picture files that are there, not empty and pictures, that the
// description's local pictures are there, that prices and stock are numbers and not negative,
// that the item's price lies within its SKUs' prices, that no SKU's properties come twice, that
// no item id comes twice, that the main and property pictures are JPEG, PNG or GIF files of at
// most 500 KB, and every other limit of export/ListingLimits.h.
// Fails only when the file cannot be read as CSV text.
Result<PackageCheck> checkPackage(const std::filesystem::path& packageFile);

// The one-line verdict the export logs (GBK, with its line end).
std::string verdictLine(const PackageCheck& check);

}  // namespace tavelund
