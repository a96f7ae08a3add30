#pragma once
// The record stream of an Excel 97-2003 (BIFF8) workbook.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavelund {

namespace biff {
constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kCodePage = 0x0042;
constexpr std::uint16_t kWindow1 = 0x003D;
constexpr std::uint16_t kFont = 0x0031;
constexpr std::uint16_t kXf = 0x00E0;
constexpr std::uint16_t kStyle = 0x0293;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kExtSst = 0x00FF;
constexpr std::uint16_t kColInfo = 0x007D;
constexpr std::uint16_t kDimensions = 0x0200;
constexpr std::uint16_t kLabelSst = 0x00FD;
constexpr std::uint16_t kWindow2 = 0x023E;
}  // namespace biff

class BiffStream {
public:
    // The most data one record carries; more goes on in CONTINUE records.
    static constexpr std::size_t kMaxRecordData = 8224;

    std::size_t size() const { return bytes_.size(); }
    std::string take() { return std::move(bytes_); }

    // Appends one record of at most kMaxRecordData bytes of data.
    void add(std::uint16_t type, std::string_view data);
    // Overwrites four bytes at stream offset `position`, for offsets known only later.
    void patchUint32(std::size_t position, std::uint32_t value);

    // The shared string table (SST, continued as needed) and its index (EXTSST). Strings are
    // stored as UTF-16; `references` is the number of cells that use them.
    void addSharedStrings(const std::vector<std::u16string>& strings, std::uint32_t references);

private:
    std::string bytes_;
};

}  // namespace tavelund
