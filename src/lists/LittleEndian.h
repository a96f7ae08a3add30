#pragma once
// Numbers written least significant byte first, as the spreadsheet file's formats store them.

#include <cstdint>
#include <string>

namespace tavelund {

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
