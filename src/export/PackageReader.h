#pragma once
// A package file read back as the listing tool and spreadsheet programs read it: records split
// at CRLF outside quotes, fields at commas, quoted fields with their doubled quotes undone. Byte
// by byte is safe for GBK: neither "," nor a double quote nor a line end can be the second byte
// of a character.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "text/Result.h"

namespace tavelund {

using CsvRecord = std::vector<std::string>;

// The records of `text`; fails, saying where, when a quoted field is not closed or is followed
// by anything but a separator.
Result<std::vector<CsvRecord>> csvRecords(std::string_view text);

struct PackageContents {
    int version = 0;  // 4 or 5, told by the first line; 0 when it is neither layout's
    std::string bytes;
    std::vector<CsvRecord> records;  // header lines included
    std::size_t headerLines = 0;
};

// The package at `packageFile`; fails when it cannot be read or is no CSV text.
Result<PackageContents> readPackage(const std::filesystem::path& packageFile);

}  // namespace tavelund
