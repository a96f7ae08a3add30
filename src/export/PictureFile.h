#pragma once
// Picture files in the package folder.

#include <filesystem>
#include <string_view>

namespace tavelund {

// Writes the downloaded bytes as they came, whatever they are, creating or truncating the file.
// Whether the write worked is not examined: a picture that cannot be stored is not worth ending
// the item for.
void writePictureFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tavelund
