#pragma once
// The type of a downloaded picture, told from its first bytes, for the file names of
// description pictures.

#include <string>
#include <string_view>

namespace tavelund {

// The signature text of the first ten bytes: "00" for a zero byte, otherwise the value in
// upper-case hexadecimal without a leading zero (so 0x0A gives "A").
std::string imageSignatureText(std::string_view bytes);

// "jpg", "tga", "gif", "png", "bmp", "pcx", "tiff", "ico", "cur", "iff" or "ani" by the start of
// the signature text; anything else gives its first ten characters followed by ".JPG".
std::string imageTypeOf(std::string_view bytes);

}  // namespace tavelund
