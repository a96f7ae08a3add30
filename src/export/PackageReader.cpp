#include "export/PackageReader.h"

#include "export/DataPackage.h"
#include "text/FileWriting.h"

namespace tavelund {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The quoted field that starts at `pos` (its opening quote), unquoted; `pos` moves past it.
Result<std::string> quotedField(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos++;
    std::string field;
    for (;;) {
        if (pos >= text.size()) {
            return Failure{"a quoted field from byte " + std::to_string(start + 1) +
                           " is never closed"};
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
    if (pos < text.size() && text[pos] != ',' && text.substr(pos, 2) != kLineEnd) {
        return Failure{"a quoted field from byte " + std::to_string(start + 1) +
                       " is followed by text before its separator"};
    }
    return field;
}

}  // namespace

Result<std::vector<CsvRecord>> csvRecords(std::string_view text) {
    std::vector<CsvRecord> records;
    CsvRecord record;
    std::string field;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == '"' && field.empty()) {
            Result<std::string> quoted = quotedField(text, pos);
            if (!quoted) {
                return Failure{quoted.reason()};
            }
            field = std::move(*quoted);
        } else if (text[pos] == ',') {
            record.push_back(std::move(field));
            field.clear();
            ++pos;
        } else if (text.substr(pos, 2) == kLineEnd) {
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

Result<PackageContents> readPackage(const std::filesystem::path& packageFile) {
    Result<std::string> bytes = readWholeFile(packageFile);
    if (!bytes) {
        return Failure{bytes.reason()};
    }
    PackageContents contents;
    contents.bytes = std::move(*bytes);
    for (int version : {5, 4}) {
        const std::string header = DataPackage::header(version);
        const std::string firstLine = header.substr(0, header.find(kLineEnd) + kLineEnd.size());
        if (contents.bytes.starts_with(firstLine)) {
            contents.version = version;
            contents.headerLines = version == 5 ? 3 : 1;
            break;
        }
    }
    Result<std::vector<CsvRecord>> records = csvRecords(contents.bytes);
    if (!records) {
        return Failure{records.reason()};
    }
    contents.records = std::move(*records);
    return contents;
}

}  // namespace tavelund
