#pragma once
// An INI file read and written one value at a time, with the private-profile rules: a value is
// updated in its line, a new key is appended to its section, a new section to the end of the
// file; lines end with CRLF; values are GBK texts kept exactly, but for spaces at their ends.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "text/Result.h"

namespace tavelund {

// The values of a file as one reading found them.
class IniContent {
public:
    IniContent() = default;  // no file
    explicit IniContent(std::string_view bytes);

    // The value, or the empty text when the section or key is missing. Section and key names
    // compare without regard to case.
    std::string value(std::string_view section, std::string_view key) const;

private:
    std::vector<std::string> lines_;
};

class IniFile {
public:
    explicit IniFile(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& path() const { return path_; }

    // The file's values; a missing file has none. Fails, with the reason, when the file is there
    // but cannot be read: that is not a missing file.
    Result<IniContent> read() const;
    // One value of the file, as read() and IniContent::value find it.
    Result<std::string> read(std::string_view section, std::string_view key) const;

    // Writes one value; the file is replaced in one piece. A section, key or value holding a line
    // break is refused and nothing is written; so is a write into a file that is there but cannot
    // be read, which would otherwise be replaced by the one value.
    Status write(std::string_view section, std::string_view key, std::string_view value) const;

private:
    std::filesystem::path path_;
};

}  // namespace tavelund
