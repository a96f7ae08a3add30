#include "lists/ItemListFile.h"

#include <string_view>

#include "text/Encoding.h"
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
    return trimSpaces(text);
}

// The pieces between the separators, found on character boundaries so that a double-byte
// character ending in "|" is no separator; an empty last piece is dropped.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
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
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        const auto pieces = splitFields(line);
        if (pieces.size() == 4) {
            rows.push_back({.title = std::string(pieces[0]),
                            .price = std::string(pieces[2]),
                            .address = std::string(pieces[3]),
                            .itemId = std::string(pieces[1])});
        }
    }
    return rows;
}

}  // namespace

bool ItemListFile::save(const std::filesystem::path& path, const std::vector<ItemListRow>& rows,
                        std::string* reason) {
    std::string why;
    if (writeFileAtomically(path, listText(rows), &why)) {
        return true;
    }
    if (reason != nullptr) {
        *reason = utf8ToGbk(why);
    }
    return false;
}

std::optional<std::vector<ItemListRow>> ItemListFile::load(const std::filesystem::path& path,
                                                           std::string* reason) {
    std::string bytes;
    if (!readWholeFile(path, bytes)) {
        static const std::string kUnreadable = utf8ToGbk("无法读取该文件");
        static const std::string kMissing = utf8ToGbk("该文件不存在");
        if (reason != nullptr) {
            std::error_code ignored;
            *reason = std::filesystem::exists(path, ignored) ? kUnreadable : kMissing;
        }
        return std::nullopt;
    }
    return listRows(bytes);
}

bool ItemListFile::loadInto(ItemList& list, const std::filesystem::path& path,
                            std::string* reason) {
    auto rows = load(path, reason);
    if (!rows) {
        return false;
    }
    list.replaceAll(std::move(*rows));
    return true;
}

}  // namespace tavelund
