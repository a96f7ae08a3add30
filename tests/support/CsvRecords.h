#pragma once
// Reads a package file back as a spreadsheet program does: fields split at commas, records at
// CRLF outside quotes, quoted fields with their doubled quotes undone. Byte-wise is safe for GBK:
// neither "," nor a double quote can be the second byte of a character.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelund::testing {

using CsvRecord = std::vector<std::string>;

// Nothing when a quoted field is not closed or is followed by anything but a separator.
inline std::optional<std::vector<CsvRecord>> csvRecords(std::string_view text) {
    std::vector<CsvRecord> records;
    CsvRecord record;
    std::string field;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == '"') {
            ++pos;
            while (true) {
                if (pos >= text.size()) {
                    return std::nullopt;
                }
                if (text[pos] == '"') {
                    if (pos + 1 < text.size() && text[pos + 1] == '"') {
                        field += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                field += text[pos++];
            }
            if (pos < text.size() && text[pos] != ',' && text.substr(pos, 2) != "\r\n") {
                return std::nullopt;
            }
            continue;
        }
        if (text[pos] == ',') {
            record.push_back(std::move(field));
            field.clear();
            ++pos;
        } else if (text.substr(pos, 2) == "\r\n") {
            record.push_back(std::move(field));
            field.clear();
            records.push_back(std::move(record));
            record.clear();
            pos += 2;
        } else {
            field += text[pos++];
        }
    }
    if (!field.empty() || !record.empty()) {
        record.push_back(std::move(field));
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace tavelund::testing
