#pragma once
// MD5 digests (RFC 1321) of GBK bytes, as the signatures and picture names use them.

#include <string>
#include <string_view>

namespace tavelund {

// 32 lower-case hexadecimal characters.
std::string md5Text(std::string_view bytes);
// Characters 9 to 24 (16 characters) of md5Text.
std::string shortMd5Text(std::string_view bytes);

}  // namespace tavelund
