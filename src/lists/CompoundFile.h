#pragma once
// The compound file (OLE2) container that Excel 97-2003 workbooks are stored in.

#include <string>
#include <string_view>

namespace tavelund {

// A compound file of version 3 (512-byte sectors) whose root holds the one stream `name` (ASCII,
// at most 31 characters) with `content`. The stream is padded with zero bytes to 4096 bytes at
// least, so it lives in regular sectors and the file needs no mini stream. Streams of any size
// the format allows are written, with extra DIFAT sectors once the header's list of FAT sectors
// is full.
std::string compoundFileWithStream(std::string_view name, std::string_view content);

}  // namespace tavelund
