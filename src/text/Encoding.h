#pragma once
// Conversions between the program's GBK texts (code page 936) and Unicode (UTF-8) at the edges:
// the desktop, the terminal, the regular-expression engine, UTF-8 answers and file names.

#include <filesystem>
#include <string>
#include <string_view>

#include "text/Result.h"

namespace tavelund {

// Whether the system can convert between GBK (iconv's CP936) and UTF-8. Every text the program
// reads or shows rests on it: the front ends check it once, as they start.
Status checkEncodings();

// Characters that GBK cannot represent, and bytes that are not UTF-8, become "?".
std::string utf8ToGbk(std::string_view utf8);
// The same into `gbk`, whose content it replaces and whose room it reuses: a reader that
// converts one large answer after another keeps one buffer.
void utf8ToGbk(std::string_view utf8, std::string& gbk);
// Bytes that are not GBK become "?".
std::string gbkToUtf8(std::string_view gbk);

// A GBK path text as a path of the platform's file-name encoding.
std::filesystem::path gbkPath(std::string_view gbk);
// A path of the platform back as a GBK text.
std::string pathText(const std::filesystem::path& path);
// A path as UTF-8, for the reasons of failures and the terminal.
std::string pathUtf8(const std::filesystem::path& path);

}  // namespace tavelund
