/*
 * Turns item rows into the text of a list file and back. Saving joins all rows into one text
 * before anything is written; loading reads the whole file, cuts it into lines and keeps those
 * with the right number of fields. Both directions rely on the same field order: title, id, price,
 * address.
 */
#include "lists/ItemListFile.h"

#include <string_view>

#include "text/FileWriting.h"
#include "text/GbkText.h"

namespace tavelund {
namespace {

constexpr std::string_view kSeparator = "||";
constexpr std::string_view kLineEnd = "\r\n";

std::string listText(const std::vector<ItemListRow>& rows) {
    std::string text;
    for (const ItemListRow& row : rows) {
        for (std::string_view field : {row.title, row.itemId, row.price}) {
            text.append(field).append(kSeparator);
        }
        text.append(row.address).append(kLineEnd);
    }
    // Trims the joined text, not each field, so spaces before later titles stay.
    return trimSpaces(text);
}

// The pieces between the separators, found on character boundaries so that a double-byte
// character ending in "|" is no separator; an empty last piece is dropped.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // In GBK the second byte of a character can be 0x7C, the code of "|", so a plain byte search
    // could cut a character in half.
    for (std::size_t at; (at = findText(line, kSeparator, start)) != kNotFound;) {
        pieces.push_back(line.substr(start, at - start));
        start = at + kSeparator.size();
    }
    pieces.push_back(line.substr(start));
    if (pieces.back().empty()) {
        pieces.pop_back();
    }
    return pieces;
}

std::vector<ItemListRow> listRows(std::string_view text) {
    std::vector<ItemListRow> rows;
    while (!text.empty()) {
        // A byte search is enough here, as no GBK character contains the byte 0x0A. A last line
        // without a line end is still read.
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        const auto pieces = splitFields(line);
        // "a||1||2||x" and "a||1||2||x||" both give four pieces; "a||1||2||" gives three and is
        // skipped, as is an empty line.
        if (pieces.size() == 4) {
            // The pieces are copied because they point into the file's text, which is gone once
            // load returns.
            rows.push_back({.title = std::string(pieces[0]),
                            .price = std::string(pieces[2]),
                            .address = std::string(pieces[3]),
                            .itemId = std::string(pieces[1])});
        }
    }
    return rows;
}

}  // namespace

Status ItemListFile::save(const std::filesystem::path& path, const std::vector<ItemListRow>& rows) {
    return writeFileAtomically(path, listText(rows));
}

Result<std::vector<ItemListRow>> ItemListFile::load(const std::filesystem::path& path) {
    const Result<std::string> bytes = readWholeFile(path);
    if (!bytes) {
        std::error_code ignored;
        return Failure{std::filesystem::exists(path, ignored) ? "无法读取该文件" : "该文件不存在"};
    }
    // A readable file without a single valid line is no failure: it gives no rows, and loadInto
    // then empties the list.
    return listRows(*bytes);
}

Status ItemListFile::loadInto(ItemList& list, const std::filesystem::path& path) {
    Result<std::vector<ItemListRow>> rows = load(path);
    if (rows) {
        list.replaceAll(std::move(*rows));
    }
    return rows.status();
}

}  // namespace tavelund
