#pragma once
// Small, valid picture files for the sandbox's picture hosts: 8 x 8 grey JPEG, 2 x 2 PNG,
// 1 x 1 GIF89a.

#include <string>
#include <string_view>

namespace tavelund::sandbox {

std::string_view jpegPicture();
std::string_view pngPicture();
std::string_view gifPicture();

// One of the pictures above with `mark` (ASCII) written into it as a comment the format
// allows (a JPEG COM segment after APP0, a PNG tEXt chunk after IHDR, a GIF comment extension
// before the trailer), so that every address can serve bytes of its own that still decode.
std::string markedPicture(std::string_view picture, std::string_view mark);

}  // namespace tavelund::sandbox
