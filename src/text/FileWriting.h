#pragma once
// Files the program writes in one piece.

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace tavelund {

// Writes `bytes` to a temporary file beside `path` and renames it over `path`, so a failed write
// leaves the old file whole. Returns false with a reason (UTF-8, from the system) on failure.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* reason = nullptr);
// The same for a file written piece by piece into `out`, so that a large file need not be held
// in memory a second time as one text; a stream error counts as a failed write.
bool writeFileAtomically(const std::filesystem::path& path,
                         const std::function<void(std::ostream& out)>& write,
                         std::string* reason = nullptr);

// The whole file, or nothing when it cannot be read.
bool readWholeFile(const std::filesystem::path& path, std::string& bytes);

}  // namespace tavelund
