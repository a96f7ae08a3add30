#pragma once
// Character references in the texts of pages and answers ("&amp;", "&#34;", "&#x4E2D;"), as the
// characters they stand for.

#include <string>
#include <string_view>

namespace tavelund {

// The GBK text `gbk` with its numeric character references and the named ones "&amp;", "&lt;",
// "&gt;", "&quot;", "&apos;" and "&nbsp;" (a space) decoded, in one pass from left to right (so
// "&amp;lt;" gives "&lt;"). A reference to a character GBK cannot hold is left out and its
// character appended to `leftOut` when given; one that names no character stays as written.
std::string decodeCharacterReferences(std::string_view gbk, std::u32string* leftOut = nullptr);

}  // namespace tavelund
