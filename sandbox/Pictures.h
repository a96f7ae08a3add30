#pragma once
// Small, valid picture files for the sandbox's picture hosts: 8 x 8 grey JPEG, 2 x 2 PNG,
// 1 x 1 GIF89a.

#include <string_view>

namespace tavelund::sandbox {

std::string_view jpegPicture();
std::string_view pngPicture();
std::string_view gifPicture();

}  // namespace tavelund::sandbox
