#pragma once
// The compound file (OLE2) container that Excel 97-2003 workbooks are stored in, and the
// little-endian numbers that it and the workbook inside it are written in.

#include <cstdint>
#include <string>
#include <string_view>

namespace tavelund {

// A compound file of version 3 (512-byte sectors) whose root holds the one stream `name` (ASCII,
// at most 31 characters) with `content`. The stream is padded with zero bytes to 4096 bytes at
// least, so it lives in regular sectors and the file needs no mini stream. Streams of any size
// the format allows are written, with extra DIFAT sectors once the header's list of FAT sectors
// is full.
std::string compoundFileWithStream(std::string_view name, std::string_view content);

inline void appendUint8(std::string& out, std::uint8_t value) {
    out += static_cast<char>(value);
}

inline void appendUint16(std::string& out, std::uint16_t value) {
    appendUint8(out, static_cast<std::uint8_t>(value));
    appendUint8(out, static_cast<std::uint8_t>(value >> 8));
}

inline void appendUint32(std::string& out, std::uint32_t value) {
    appendUint16(out, static_cast<std::uint16_t>(value));
    appendUint16(out, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace tavelund
