#include "lists/SpreadsheetFile.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lists/CompoundFile.h"
#include "text/Encoding.h"
#include "text/FileWriting.h"

namespace tavelund {
namespace {

// The record stream of an Excel 97-2003 (BIFF8) workbook.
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

constexpr std::size_t kRecordHeader = 4;
// Character count and option flags of a stored string.
constexpr std::size_t kStringHeader = 3;
constexpr std::uint8_t kUtf16 = 0x01;

void BiffStream::add(std::uint16_t type, std::string_view data) {
    appendUint16(bytes_, type);
    appendUint16(bytes_, static_cast<std::uint16_t>(data.size()));
    bytes_.append(data);
}

void BiffStream::patchUint32(std::size_t position, std::uint32_t value) {
    std::string bytes;
    appendUint32(bytes, value);
    bytes_.replace(position, bytes.size(), bytes);
}

// A string's header and its first character are never split from each other; when its
// characters run over the end of a record they go on in a CONTINUE record that starts with the
// option flags again. A character is never split.
void BiffStream::addSharedStrings(const std::vector<std::u16string>& strings,
                                  std::uint32_t references) {
    std::uint16_t type = biff::kSst;
    std::string record;
    appendUint32(record, references);
    appendUint32(record, static_cast<std::uint32_t>(strings.size()));
    auto flush = [&] {
        add(type, record);
        record.clear();
        type = biff::kContinue;
    };

    // The index points at every bucketSize-th string, in at most 128 buckets.
    const std::size_t bucketSize = std::max<std::size_t>(8, (strings.size() + 127) / 128);
    std::string index;
    appendUint16(index, static_cast<std::uint16_t>(bucketSize));

    for (std::size_t i = 0; i < strings.size(); ++i) {
        const std::u16string& text = strings[i];
        const std::size_t firstCharacter = text.empty() ? 0 : 2;
        if (record.size() + kStringHeader + firstCharacter > kMaxRecordData) {
            flush();
        }
        if (i % bucketSize == 0) {
            const std::size_t inRecord = kRecordHeader + record.size();
            appendUint32(index, static_cast<std::uint32_t>(size() + inRecord));
            appendUint16(index, static_cast<std::uint16_t>(inRecord));
            appendUint16(index, 0);
        }
        appendUint16(record, static_cast<std::uint16_t>(text.size()));
        appendUint8(record, kUtf16);
        for (std::size_t done = 0;;) {
            const std::size_t room = (kMaxRecordData - record.size()) / 2;
            const std::size_t end = std::min(text.size(), done + room);
            for (; done < end; ++done) {
                appendUint16(record, static_cast<std::uint16_t>(text[done]));
            }
            if (done == text.size()) {
                break;
            }
            flush();
            appendUint8(record, kUtf16);
        }
    }
    flush();
    add(biff::kExtSst, index);
}

constexpr std::size_t kMaxCellText = 32767;
constexpr std::uint16_t kColumns = 3;
constexpr std::uint16_t kTextFormat = 49;  // the built-in number format "@"
// Excel expects the style records 0 to 14 and the default cell record 15; 16 is the text cell.
constexpr std::uint16_t kStyleXfCount = 15;
constexpr std::uint16_t kTextCellXf = 16;

// GBK holds only characters of the Basic Multilingual Plane: one UTF-16 unit each.
std::u16string utf16(std::string_view gbk) {
    const std::string utf8 = gbkToUtf8(gbk);
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size() && out.size() < kMaxCellText;) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
        char16_t unit = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
            unit = static_cast<char16_t>(unit << 6 | (utf8[i + k] & 0x3F));
        }
        out += unit;
        i += length;
    }
    return out;
}

// Each distinct text once, in order of first use.
class SharedStrings {
public:
    std::uint32_t add(std::u16string text) {
        auto [it, added] = index_.try_emplace(text, static_cast<std::uint32_t>(texts_.size()));
        if (added) {
            texts_.push_back(std::move(text));
        }
        return it->second;
    }
    const std::vector<std::u16string>& texts() const { return texts_; }

private:
    std::unordered_map<std::u16string, std::uint32_t> index_;
    std::vector<std::u16string> texts_;
};

std::string bof(std::uint16_t kind) {
    std::string out;
    appendUint16(out, 0x0600);  // BIFF8
    appendUint16(out, kind);
    appendUint16(out, 0x0DBB);  // build and year of the writing program, as Excel 97 gives them
    appendUint16(out, 0x07CC);
    appendUint32(out, 0);  // file history
    appendUint32(out, 6);  // lowest version that can read the file
    return out;
}

std::string window1() {
    std::string out;
    for (std::uint16_t value : {0, 0, 0x4000, 0x2000, 0x0038, 0, 0, 1, 600}) {
        appendUint16(out, value);
    }
    return out;
}

std::string font() {
    constexpr std::u16string_view kName = u"宋体";
    std::string out;
    appendUint16(out, 220);     // 11 points, in twips
    appendUint16(out, 0);       // not italic, not struck out
    appendUint16(out, 0x7FFF);  // automatic colour
    appendUint16(out, 400);     // normal weight
    appendUint16(out, 0);       // no super- or subscript
    appendUint8(out, 0);        // not underlined
    appendUint8(out, 0);        // family
    appendUint8(out, 134);      // character set GB2312
    appendUint8(out, 0);
    appendUint8(out, static_cast<std::uint8_t>(kName.size()));
    appendUint8(out, 1);  // UTF-16
    for (char16_t unit : kName) {
        appendUint16(out, unit);
    }
    return out;
}

// A style record, or a cell record based on the style "Normal" with the number format `format`.
std::string xf(bool style, std::uint16_t format, std::uint8_t usedAttributes) {
    std::string out;
    appendUint16(out, 0);  // font
    appendUint16(out, format);
    appendUint16(out, style ? 0xFFF5 : 0x0001);  // locked; a style has no parent
    appendUint8(out, 0x20);                      // aligned at the bottom
    appendUint8(out, 0);                         // not rotated
    appendUint8(out, 0);                         // no indent
    appendUint8(out, usedAttributes);
    appendUint32(out, 0);  // no borders
    appendUint32(out, 0);
    appendUint16(out, 0x20C0);  // default pattern colours
    return out;
}

std::string normalStyle() {
    std::string out;
    appendUint16(out, 0x8000);  // built-in style on record 0
    appendUint8(out, 0);        // "Normal"
    appendUint8(out, 0xFF);
    return out;
}

std::string boundSheet(std::string_view name) {
    std::string out;
    appendUint32(out, 0);  // stream offset of the sheet, patched once known
    appendUint8(out, 0);   // visible
    appendUint8(out, 0);   // worksheet
    appendUint8(out, static_cast<std::uint8_t>(name.size()));
    appendUint8(out, 0);  // 8-bit characters
    out += name;
    return out;
}

std::string colInfo(std::uint16_t column, std::uint16_t widthInCharacters) {
    std::string out;
    appendUint16(out, column);
    appendUint16(out, column);
    appendUint16(out, static_cast<std::uint16_t>(widthInCharacters * 256));
    appendUint16(out, kTextCellXf);  // cells typed later into the column are text too
    appendUint16(out, 0);
    appendUint16(out, 0);
    return out;
}

std::string dimensions(std::uint32_t rows) {
    std::string out;
    appendUint32(out, 0);
    appendUint32(out, rows);  // one past the last row
    appendUint16(out, 0);
    appendUint16(out, kColumns);
    appendUint16(out, 0);
    return out;
}

std::string labelSst(std::uint16_t row, std::uint16_t column, std::uint32_t text) {
    std::string out;
    appendUint16(out, row);
    appendUint16(out, column);
    appendUint16(out, kTextCellXf);
    appendUint32(out, text);
    return out;
}

std::string window2() {
    std::string out;
    // Grid lines, headers, zeros, default grid colour, outline symbols; the sheet selected.
    appendUint16(out, 0x06B6);
    appendUint16(out, 0);  // top row
    appendUint16(out, 0);  // left column
    appendUint32(out, 0x40);
    appendUint16(out, 0);
    appendUint16(out, 0);
    appendUint32(out, 0);
    return out;
}

std::string workbookStream(const std::vector<ItemListRow>& rows) {
    SharedStrings strings;
    std::vector<std::uint32_t> cells;
    for (std::u16string_view heading : {u"宝贝名称", u"宝贝价格", u"宝贝地址"}) {
        cells.push_back(strings.add(std::u16string(heading)));
    }
    for (const ItemListRow& row : rows) {
        for (const std::string* field : {&row.title, &row.price, &row.address}) {
            cells.push_back(strings.add(utf16(*field)));
        }
    }

    BiffStream book;
    book.add(biff::kBof, bof(0x0005));
    book.add(biff::kCodePage, std::string("\xB0\x04", 2));  // 1200: UTF-16
    book.add(biff::kWindow1, window1());
    // Font index 4 does not exist; Excel writes fonts 0 to 3 into every workbook, the same here.
    for (int i = 0; i < 4; ++i) {
        book.add(biff::kFont, font());
    }
    for (std::uint16_t i = 0; i < kStyleXfCount; ++i) {
        book.add(biff::kXf, xf(true, 0, i == 0 ? 0x00 : 0xF4));
    }
    book.add(biff::kXf, xf(false, 0, 0x00));
    book.add(biff::kXf, xf(false, kTextFormat, 0x04));  // its number format is its own
    book.add(biff::kStyle, normalStyle());
    const std::size_t sheetOffset = book.size() + 4;
    book.add(biff::kBoundSheet, boundSheet("Sheet1"));
    book.addSharedStrings(strings.texts(), static_cast<std::uint32_t>(cells.size()));
    book.add(biff::kEof, {});

    book.patchUint32(sheetOffset, static_cast<std::uint32_t>(book.size()));
    book.add(biff::kBof, bof(0x0010));
    const std::array<std::uint16_t, kColumns> widths{60, 12, 50};
    for (std::uint16_t column = 0; column < kColumns; ++column) {
        book.add(biff::kColInfo, colInfo(column, widths[column]));
    }
    book.add(biff::kDimensions, dimensions(static_cast<std::uint32_t>(rows.size() + 1)));
    for (std::size_t i = 0; i < cells.size(); ++i) {
        book.add(biff::kLabelSst, labelSst(static_cast<std::uint16_t>(i / kColumns),
                                           static_cast<std::uint16_t>(i % kColumns), cells[i]));
    }
    book.add(biff::kWindow2, window2());
    book.add(biff::kEof, {});
    return book.take();
}

}  // namespace

std::filesystem::path SpreadsheetFile::pathIn(const std::filesystem::path& runDirectory) {
    return runDirectory / "temp.xls";
}

Status SpreadsheetFile::save(const std::filesystem::path& path,
                             const std::vector<ItemListRow>& rows) {
    if (rows.size() > kMaxRows) {
        return Failure{"宝贝超过 65535 个，表格放不下"};
    }
    return writeFileAtomically(path, compoundFileWithStream("Workbook", workbookStream(rows)));
}

}  // namespace tavelund
