#pragma once
// Files the program writes in one piece.

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "text/Result.h"

namespace tavelund {

// Writes `bytes` to a temporary file beside `path` and renames it over `path`, so a failed write
// leaves the old file whole; the temporary files of earlier writers of `path` that were killed
// before their rename go first. The reason of a failure is the system's, in Chinese.
Status writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);
// Who may read a file written in one piece: whoever the folder and the umask let, or its owner
// alone (a file of secrets: made so from its first byte, never widened).
enum class FileAccess { Shared, OwnerOnly };

// The same for a file written piece by piece into `out`, so that a large file need not be held
// in memory a second time as one text; a stream error counts as a failed write.
Status writeFileAtomically(const std::filesystem::path& path,
                           const std::function<void(std::ostream& out)>& write,
                           FileAccess access = FileAccess::Shared);

// Whether files can be made in `folder`, or, when it does not exist yet, in the nearest folder
// above it that does (where the missing ones would be made). Fails with the reason otherwise.
Status checkWritableFolder(const std::filesystem::path& folder);

// The whole file.
Result<std::string> readWholeFile(const std::filesystem::path& path);
// The whole file, or nothing when there is no file at `path`; a file that is there but cannot be
// read (a folder in its place, a read error) fails with the reason.
Result<std::optional<std::string>> readFileIfPresent(const std::filesystem::path& path);

}  // namespace tavelund
