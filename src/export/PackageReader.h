#pragma once
// A package file read back as the listing tool and spreadsheet programs read it: records split
// at CRLF outside quotes, fields at commas, quoted fields with their doubled quotes undone. Byte
// by byte is safe for GBK: neither "," nor a double quote nor a line end can be the second byte
// of a character.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/Result.h"

namespace tavelund {

using CsvRecord = std::vector<std::string>;

// The records of `text`; fails, saying where, when a quoted field is not closed or is followed
// by anything but a separator.
Result<std::vector<CsvRecord>> csvRecords(std::string_view text);

// The line ends of `text` as a text editor counts them: LF, CR LF and a lone CR each end a line.
std::size_t editorLineEnds(std::string_view text);
// Where the line of `text` that starts at `start` ends, and where the next begins, as an editor
// splits lines; (size, size) for a last line without its end.
std::pair<std::size_t, std::size_t> editorLineAt(std::string_view text, std::size_t start);

// One record of a package file as the file holds it.
struct PackageRecord {
    std::size_t firstLine = 0;  // of the file, from 1, as a text editor counts them
    std::string text;           // its lines, each with its line end
};

// Reads a package file one record at a time, so that a package of any size takes no more memory
// than its longest record.
class PackageReader {
public:
    // Opens `packageFile` and reads its first line; fails when it cannot be read.
    static Result<PackageReader> open(const std::filesystem::path& packageFile);

    // The layout the first line tells: 5 when it starts as 5.x's does ("version"), else 4.
    int version() const { return version_; }

    bool atEnd();
    // The next record; fails when reading fails.
    Result<PackageRecord> next();

private:
    explicit PackageReader(std::ifstream in) : in_(std::move(in)) {}
    // The next line: its text up to and with "\n", or what is left at the end of the file.
    Status readLine(std::string& line);

    std::ifstream in_;
    std::string firstLine_;  // read to tell the layout, handed out with the first record
    std::size_t lines_ = 0;  // ended so far, as an editor counts them
    int version_ = 4;
};

}  // namespace tavelund
