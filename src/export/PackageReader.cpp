/*
 * Splits package text into records in two ways. csvRecords takes text already in memory and gives
 * its fields unquoted; PackageReader streams a file and gives each record's raw text, quotes and
 * line ends kept, with the editor line it starts on. The reader reads one line ahead when opened
 * to tell the layout, and next() hands that line out before it reads on. Both let a record end
 * only at a CR LF outside quotes, so quoted fields may hold line breaks.
 */
#include "export/PackageReader.h"

#include <algorithm>
#include <utility>

#include "text/SystemErrors.h"

namespace tavelund {
namespace {

constexpr std::string_view kCrLf = "\r\n";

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
            // A doubled quote stands for one: "a""b" in quotes gives a"b, and only a single quote
            // closes the field.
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
    // The separator itself is left at `pos` for csvRecords, which ends the field or the record
    // there.
    if (pos < text.size() && text[pos] != ',' && text.substr(pos, 2) != kCrLf) {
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
        // A quote opens a quoted field only while the field is empty; later in an unquoted field
        // it is an ordinary character, as is a lone CR or LF.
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
        } else if (text.substr(pos, 2) == kCrLf) {
            record.push_back(std::move(field));
            field.clear();
            records.push_back(std::move(record));
            record.clear();
            pos += 2;
        } else {
            field += text[pos++];
        }
    }
    // The last record may lack its CR LF; text that ends with one adds no empty record here.
    if (!field.empty() || !record.empty()) {
        record.push_back(std::move(field));
        records.push_back(std::move(record));
    }
    return records;
}

std::pair<std::size_t, std::size_t> editorLineAt(std::string_view text, std::size_t start) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
        return {text.size(), text.size()};
    }
    return {end, end + (text.substr(end, 2) == kCrLf ? 2 : 1)};
}

// "a\rb\r\n" gives 2: the lone CR ends the first line and the CR LF, taken as one, the second. A
// last line without an end is not counted, since the break skips the increment.
std::size_t editorLineEnds(std::string_view text) {
    std::size_t ends = 0;
    for (std::size_t start = 0; start < text.size(); ++ends) {
        const auto [end, next] = editorLineAt(text, start);
        if (end == text.size()) {
            break;
        }
        start = next;
    }
    return ends;
}

Result<PackageReader> PackageReader::open(const std::filesystem::path& packageFile) {
    std::ifstream in(packageFile, std::ios::binary);
    if (!in) {
        return Failure{systemErrorText(errno)};
    }
    PackageReader reader(std::move(in));
    if (Status read = reader.readLine(reader.firstLine_); !read) {
        return Failure{read.reason()};
    }
    // 5.x packages begin "version 1.00", 4.x ones with the names of the columns.
    reader.version_ = reader.firstLine_.starts_with("version") ? 5 : 4;
    return reader;
}

// The first line must be looked at too: in a file of one line the stream is already at its end
// while that line still waits for next().
bool PackageReader::atEnd() {
    return firstLine_.empty() && in_.peek() == std::ifstream::traits_type::eof();
}

Status PackageReader::readLine(std::string& line) {
    line.clear();
    std::getline(in_, line, '\n');
    if (in_.bad()) {
        return Failure{systemErrorText(errno)};
    }
    // The end of the file is reached only when no "\n" was found, so a last line without one is
    // kept as it is.
    if (!in_.eof()) {
        line += '\n';
    }
    return {};
}

// A record ends at a CR LF outside quotes: where the lines so far hold an even count of quotes
// (a doubled quote counts two).
Result<PackageRecord> PackageReader::next() {
    // The number is taken before this record's lines are counted into `lines_`, so it is that of
    // its first line.
    PackageRecord record{.firstLine = lines_ + 1, .text = {}};
    std::string line = std::exchange(firstLine_, {});
    bool quoted = false;
    for (;;) {
        if (line.empty()) {
            if (Status read = readLine(line); !read) {
                return Failure{read.reason()};
            }
        }
        // A line with one quote opens a field that runs on, and the next line with an odd count
        // closes it; two quotes in a line leave the state alone.
        quoted ^= std::ranges::count(line, '"') % 2 != 0;
        record.text += line;
        // A line of the file holds no "\n" but its last byte; a lone CR within it ends an
        // editor's line too.
        lines_ += editorLineEnds(line);
        if (line.ends_with(kCrLf) && !quoted) {
            return record;
        }
        if (in_.peek() == std::ifstream::traits_type::eof()) {
            return record;
        }
        line.clear();
    }
}

}  // namespace tavelund
