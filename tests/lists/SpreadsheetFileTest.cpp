/*
 * Saves item lists as .xls files and checks them from several sides. The tests' own reader takes
 * the "Workbook" stream out of the compound file, splits it into records, rebuilds the shared
 * strings and fills a grid of UTF-8 cells to compare with the rows. Two more tests hand a small
 * list to xlrd and to an office program, and are skipped where those are not installed. Records
 * are views into the stream, so the stream must outlive them.
 */
#include "lists/SpreadsheetFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

#include "lists/CompoundFileReader.h"
#include "support/FileText.h"
#include "support/Gbk.h"
#include "support/TempDir.h"
#include "text/FileWriting.h"

namespace tavelund {
namespace {

using testing::gbk;
using testing::readUint16;
using testing::readUint32;
using Grid = std::vector<std::vector<std::string>>;

// BIFF record types, matched against the 16-bit number that opens each record.
constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kXf = 0x00E0;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kExtSst = 0x00FF;
constexpr std::uint16_t kLabelSst = 0x00FD;

// Encodes each UTF-16 unit by itself, so the texts must hold no surrogate pairs. "宝", 0x5B9D,
// takes the last branch and becomes E5 AE 9D.
std::string utf8(std::u16string_view text) {
    std::string out;
    for (char16_t unit : text) {
        if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else if (unit < 0x800) {
            out += static_cast<char>(0xC0 | unit >> 6);
            out += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | unit >> 12);
            out += static_cast<char>(0x80 | (unit >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return out;
}

// The position is that of the record's four-byte header, counted from the start of the whole
// stream, so that it can be compared with the positions stored in EXTSST. The data leaves the
// header out.
struct Record {
    std::size_t position;
    std::uint16_t type;
    std::string_view data;
};

// The records from `offset` up to and including the next EOF.
std::vector<Record> substream(std::string_view stream, std::size_t offset) {
    std::vector<Record> records;
    while (offset + 4 <= stream.size()) {
        const std::uint16_t type = readUint16(stream, offset);
        const std::uint16_t length = readUint16(stream, offset + 2);
        records.push_back({offset, type, stream.substr(offset + 4, length)});
        // The stored length does not count the header: a record at 0 with 16 bytes of data puts
        // the next one at 20. A length that runs past the stream ends the loop, and the missing
        // EOF is reported.
        offset += 4 + length;
        if (type == kEof) {
            return records;
        }
    }
    ADD_FAILURE() << "no EOF record";
    return records;
}

// The shared strings, read across CONTINUE records as a reading program does; each bucket entry of
// EXTSST is checked to point at its string.
std::vector<std::u16string> sharedStrings(std::string_view stream,
                                          const std::vector<Record>& globals) {
    std::vector<Record> parts;
    for (const Record& record : globals) {
        // CONTINUE records count only once the SST has been seen, and the first record of another
        // type ends the run, so those that continue something else stay out.
        if (record.type == kSst || (!parts.empty() && record.type == kContinue)) {
            parts.push_back(record);
        } else if (!parts.empty()) {
            break;
        }
    }
    std::vector<std::u16string> strings;
    std::vector<std::size_t> starts;
    if (parts.empty()) {
        ADD_FAILURE() << "no SST record";
        return strings;
    }
    std::size_t p = 0;
    // Skips the two 32-bit counts at the start of the SST. The second, at offset 4, is the number
    // of strings stored and bounds the loop below.
    std::size_t pos = 8;
    // Steps to the next record once the current one is used up, and tells whether it did. It can
    // step past the last record, so p has to be checked before parts[p] is read again.
    auto atPartEnd = [&] {
        if (pos < parts[p].data.size()) {
            return false;
        }
        ++p;
        pos = 0;
        return true;
    };
    for (std::uint32_t i = 0; i < readUint32(parts[0].data, 4); ++i) {
        // A string that starts exactly at a record's beginning has its usual header there. Only a
        // text cut in the middle gets an extra flags byte, which is why the result is ignored
        // here.
        atPartEnd();
        if (p >= parts.size()) {
            ADD_FAILURE() << "the strings end early";
            return strings;
        }
        // The string's place in the whole stream: the record's position, its four-byte header, and
        // the offset in its data.
        starts.push_back(parts[p].position + 4 + pos);
        const std::uint16_t length = readUint16(parts[p].data, pos);
        std::uint8_t flags = static_cast<std::uint8_t>(parts[p].data[pos + 2]);
        // The header is a 16-bit count of characters, not bytes, and one byte of flags.
        pos += 3;
        std::u16string text;
        while (text.size() < length && p < parts.size()) {
            if (atPartEnd()) {
                if (p >= parts.size()) {
                    break;
                }
                // A text carried over into a CONTINUE record starts there with a new flags byte,
                // so the width of its characters can change midway.
                flags = static_cast<std::uint8_t>(parts[p].data[pos++]);
            }
            // With bit 0 set a character takes two bytes; otherwise it takes one, and its high
            // byte is zero.
            text += (flags & 1) != 0 ? readUint16(parts[p].data, pos)
                                     : static_cast<unsigned char>(parts[p].data[pos]);
            pos += (flags & 1) != 0 ? 2 : 1;
        }
        strings.push_back(std::move(text));
    }

    for (const Record& record : globals) {
        if (record.type != kExtSst) {
            continue;
        }
        // EXTSST holds the number of strings per bucket, then eight bytes for each bucket: the
        // stream position of its first string and that string's offset from the start of its
        // record. With 8 strings per bucket, entry 2 must point at string 16.
        const std::uint16_t bucketSize = readUint16(record.data, 0);
        for (std::size_t k = 0; 2 + 8 * k + 8 <= record.data.size(); ++k) {
            const std::uint32_t position = readUint32(record.data, 2 + 8 * k);
            const std::uint16_t inRecord = readUint16(record.data, 6 + 8 * k);
            if (k * bucketSize >= starts.size()) {
                ADD_FAILURE() << "bucket " << k << " lies past the strings";
                break;
            }
            EXPECT_EQ(position, starts[k * bucketSize]) << "bucket " << k;
            // Going back by the offset within the record must land on the header of the SST or of
            // one of its CONTINUE records.
            const std::uint16_t type = readUint16(stream, position - inRecord);
            EXPECT_TRUE(type == kSst || type == kContinue) << "bucket " << k;
        }
    }
    return strings;
}

// The grid grows to fit the cells found, so rows can differ in length. The formats of all cells go
// into one set; if it holds a single value, every cell shares that format.
struct Workbook {
    Grid cells;
    std::set<std::uint16_t> cellFormats;
};

// The globals come first because the sheet depends on them: they give its offset, the format
// behind each XF index, and the strings that its cells refer to by number.
Workbook readWorkbook(std::string_view stream) {
    Workbook book;
    const std::vector<Record> globals = substream(stream, 0);
    EXPECT_EQ(globals.front().type, kBof);
    EXPECT_EQ(readUint16(globals.front().data, 0), 0x0600) << "BIFF8";
    EXPECT_EQ(readUint16(globals.front().data, 2), 0x0005) << "workbook globals";

    std::vector<std::uint16_t> xfFormats;
    std::uint32_t sheetOffset = 0;
    for (const Record& record : globals) {
        if (record.type == kXf) {
            // Order matters here: a cell names its XF by position among these records, and bytes 2
            // and 3 of the XF hold the number format.
            xfFormats.push_back(readUint16(record.data, 2));
        } else if (record.type == kBoundSheet) {
            sheetOffset = readUint32(record.data, 0);
        }
    }
    const auto strings = sharedStrings(stream, globals);

    const std::vector<Record> sheet = substream(stream, sheetOffset);
    EXPECT_EQ(sheet.front().type, kBof);
    EXPECT_EQ(readUint16(sheet.front().data, 2), 0x0010) << "worksheet";
    for (const Record& record : sheet) {
        // Only cells that refer to a shared string are collected. One stored as a number would be
        // missing from the grid: an empty string inside the row, or a shorter row if it came last.
        if (record.type != kLabelSst) {
            continue;
        }
        const std::uint16_t row = readUint16(record.data, 0);
        const std::uint16_t column = readUint16(record.data, 2);
        const std::uint16_t xf = readUint16(record.data, 4);
        const std::uint32_t text = readUint32(record.data, 6);
        if (book.cells.size() <= row) {
            book.cells.resize(row + 1);
        }
        if (book.cells[row].size() <= column) {
            book.cells[row].resize(column + 1);
        }
        // A string index out of range gives "?", and below an XF index out of range gives 0xFFFF,
        // so both show up in the comparisons instead of reading past the end.
        book.cells[row][column] = text < strings.size() ? utf8(strings[text]) : "?";
        book.cellFormats.insert(xf < xfFormats.size() ? xfFormats[xf] : 0xFFFF);
    }
    return book;
}

const std::vector<std::string> kHeadings{"宝贝名称", "宝贝价格", "宝贝地址"};

TEST(SpreadsheetFileTest, WritesOneSheetOfTextCells) {
    testing::TempDir dir;
    const auto path = SpreadsheetFile::pathIn(dir.path());
    EXPECT_EQ(path, dir.path() / "temp.xls");
    // The price "0012" must keep its zeros, which a number cell would lose. The empty address in
    // the last row must still be written as a cell, or that row would come back with two columns.
    // The item ids have no column.
    const std::vector<ItemListRow> rows{
        {gbk("连衣裙 2024 新款"), "12.50", "http://item.taobao.com/item.htm?id=1", "1001"},
        {gbk("凉鞋"), "", "http://item.taobao.com/item.htm?id=2", "1002"},
        {gbk("连衣裙 2024 新款"), "0012", "", "1003"},
    };
    ASSERT_TRUE(SpreadsheetFile::save(path, rows));

    testing::CompoundFileReader file(testing::fileText(path));
    const auto stream = file.stream("Workbook");
    ASSERT_TRUE(stream);
    EXPECT_GE(stream->size(), 4096u);
    const Workbook book = readWorkbook(*stream);
    EXPECT_EQ(book.cells,
              (Grid{kHeadings,
                    {"连衣裙 2024 新款", "12.50", "http://item.taobao.com/item.htm?id=1"},
                    {"凉鞋", "", "http://item.taobao.com/item.htm?id=2"},
                    {"连衣裙 2024 新款", "0012", ""}}));
    EXPECT_EQ(book.cellFormats, std::set<std::uint16_t>{49}) << "every cell formatted \"@\"";
}

TEST(SpreadsheetFileTest, ALargeListRunsOverManySectorsAndRecords) {
    testing::TempDir dir;
    const auto path = SpreadsheetFile::pathIn(dir.path());
    std::vector<ItemListRow> rows;
    Grid expected{kHeadings};
    for (int i = 0; i < 10000; ++i) {
        // Titles of many lengths put string and record boundaries everywhere.
        std::string title = std::to_string(i);
        // Adds 0 to 36 characters, so every 37th title is digits alone, while the others hold
        // characters that need two bytes each.
        for (int k = 0; k < i % 37; ++k) {
            title += "宝";
        }
        const std::string address = "http://item.taobao.com/item.htm?id=" + std::to_string(i);
        rows.push_back({gbk(title), std::to_string(i % 100) + ".00", address, std::to_string(i)});
        expected.push_back({title, std::to_string(i % 100) + ".00", address});
    }
    // A text longer than a cell holds runs over several records and is cut at 32767 characters.
    std::string longTitle;
    // Even after the cut the text takes 65534 bytes at two per character, far above the 8224 bytes
    // of data that a BIFF8 record can hold.
    for (int k = 0; k < 40000; ++k) {
        longTitle += "宝";
    }
    rows.push_back({gbk(longTitle), "1", "u", "1"});
    // The cut is counted in characters, but substr counts bytes. "宝" takes three in UTF-8, so
    // 98301 bytes are kept.
    expected.push_back({longTitle.substr(0, 32767 * std::string("宝").size()), "1", "u"});
    ASSERT_TRUE(SpreadsheetFile::save(path, rows));

    testing::CompoundFileReader file(testing::fileText(path));
    // One FAT sector covers 128 sectors, or 64 KiB, so this shows that the chain crosses from one
    // FAT sector into another.
    EXPECT_GT(file.fatSectorCount(), 1u);
    const auto stream = file.stream("Workbook");
    ASSERT_TRUE(stream);
    const Workbook book = readWorkbook(*stream);
    // Compared as a bool, so that a mismatch does not print both grids of 10002 rows.
    EXPECT_TRUE(book.cells == expected);
    EXPECT_EQ(book.cellFormats, std::set<std::uint16_t>{49});
}

TEST(SpreadsheetFileTest, FailuresAreReportedAndLeaveNoFile) {
    testing::TempDir dir;
    const auto missingFolder = dir.path() / "missing" / "temp.xls";
    const Status unwritable = SpreadsheetFile::save(missingFolder, {{"a", "1", "u", "1"}});
    EXPECT_FALSE(unwritable);
    EXPECT_FALSE(unwritable.reason().empty());
    EXPECT_FALSE(std::filesystem::exists(missingFolder));

    const auto path = SpreadsheetFile::pathIn(dir.path());
    // An .xls sheet has 65536 rows and the headings take one, which leaves 65535 for items. One
    // row more must be refused with nothing left at the path.
    const std::vector<ItemListRow> tooMany(SpreadsheetFile::kMaxRows + 1, {"a", "1", "u", "1"});
    EXPECT_EQ(SpreadsheetFile::save(path, tooMany).reason(), "宝贝超过 65535 个，表格放不下");
    EXPECT_FALSE(std::filesystem::exists(path));
}

// The first of `commands` that runs with success when given `probe`; empty when none does.
std::string firstWorking(std::initializer_list<std::string> commands, const std::string& probe) {
    for (const std::string& command : commands) {
        // The shell also returns a non-zero status for a command it cannot find, so a program that
        // is not installed is passed over like one that fails.
        if (std::system((command + " " + probe + " >/dev/null 2>&1").c_str()) == 0) {
            return command;
        }
    }
    return {};
}

// Holds a price with leading zeros and an empty price, the two values that show whether cells are
// really stored as text.
const std::vector<ItemListRow> kSmallList{
    {gbk("连衣裙"), "0012.50", "http://item.taobao.com/item.htm?id=1", "1"},
    {gbk("凉鞋"), "", "http://item.taobao.com/item.htm?id=2", "2"},
};

// Independent readers of the format, where they are installed.
TEST(SpreadsheetFileTest, XlrdReadsTextCells) {
    // The probe imports xlrd rather than just starting Python, since an interpreter may be present
    // without the module.
    const std::string python = firstWorking({"/usr/bin/python3", "python3"}, "-c 'import xlrd'");
    if (python.empty()) {
        GTEST_SKIP() << "python3-xlrd is not installed";
    }
    testing::TempDir dir;
    const auto path = SpreadsheetFile::pathIn(dir.path());
    ASSERT_TRUE(SpreadsheetFile::save(path, kSmallList));
    // Each cell as its type (1: text), its number format and its value.
    ASSERT_TRUE(writeFileAtomically(dir.path() / "read.py", R"(import sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_index(0)
with open(sys.argv[2], "w", encoding="utf-8") as out:
    for r in range(sheet.nrows):
        cells = [sheet.cell(r, c) for c in range(sheet.ncols)]
        out.write("|".join("%d %s %s" % (cell.ctype,
            book.format_map[book.xf_list[cell.xf_index].format_key].format_str, cell.value)
            for cell in cells) + "\n")
)"));
    const auto cells = dir.path() / "cells.txt";
    // The script takes the spreadsheet and the output file as its arguments, in that order. It
    // writes UTF-8 to a file, so the result does not depend on the console's encoding.
    ASSERT_EQ(std::system((python + " " + (dir.path() / "read.py").string() + " " + path.string() +
                           " " + cells.string())
                              .c_str()),
              0);
    // The empty price also comes out as type 1 with format "@": it is a text cell with no
    // characters, not a blank one.
    EXPECT_EQ(testing::fileText(cells),
              "1 @ 宝贝名称|1 @ 宝贝价格|1 @ 宝贝地址\n"
              "1 @ 连衣裙|1 @ 0012.50|1 @ http://item.taobao.com/item.htm?id=1\n"
              "1 @ 凉鞋|1 @ |1 @ http://item.taobao.com/item.htm?id=2\n");
}

// An office program converts the spreadsheet to CSV: LibreOffice where it is installed, otherwise
// Gnumeric's ssconvert (scripts/install-deps.sh installs it).
TEST(SpreadsheetFileTest, AnOfficeProgramReadsTheCells) {
    testing::TempDir dir;
    const auto path = SpreadsheetFile::pathIn(dir.path());
    ASSERT_TRUE(SpreadsheetFile::save(path, kSmallList));
    const auto csvPath = dir.path() / "cells.csv";
    std::string command;
    if (const std::string office = firstWorking({"soffice", "libreoffice"}, "--version");
        !office.empty()) {
        // A profile inside the temporary folder keeps the run apart from the user's own settings.
        // The converter names its output after the input, temp.csv, so the result is moved to the
        // path that the Gnumeric branch writes directly.
        command = office + " -env:UserInstallation=file://" + (dir.path() / "profile").string() +
                  " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir " +
                  dir.path().string() + " " + path.string() + " && mv " +
                  (dir.path() / "temp.csv").string() + " " + csvPath.string();
    } else if (const std::string gnumeric = firstWorking({"ssconvert"}, "--version");
               !gnumeric.empty()) {
        command = gnumeric + " --export-type=Gnumeric_stf:stf_csv " + path.string() + " " +
                  csvPath.string();
    } else {
        // Skipping returns from the test, so the command below is never empty.
        GTEST_SKIP() << "neither LibreOffice nor Gnumeric is installed";
    }
    ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
    std::string csv = testing::fileText(csvPath);
    // Carriage returns are dropped so that one expected text fits the line ends of either program.
    std::erase(csv, '\r');
    // The price still reads 0012.50, so the program took the cell as text and did not turn it into
    // a number.
    EXPECT_EQ(csv,
              "宝贝名称,宝贝价格,宝贝地址\n"
              "连衣裙,0012.50,http://item.taobao.com/item.htm?id=1\n"
              "凉鞋,,http://item.taobao.com/item.htm?id=2\n");
}

}  // namespace
}  // namespace tavelund
