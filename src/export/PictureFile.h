#pragma once
// Picture files in the package folder.

#include <filesystem>
#include <string_view>

namespace tavelund {

// Writes the downloaded bytes as they came, whatever they are, creating or truncating the file.
// The file holds them whole or is left empty, never with part of them. Whether the write worked
// is not examined further: a picture that cannot be stored is not worth ending the item for.
// (Written in place rather than through a temporary file and a rename, which cost the 10,000-item
// soak a few per cent of its pace.)
void writePictureFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tavelund
