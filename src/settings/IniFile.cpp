/*
 * Keeps an INI file as a plain list of lines and finds values by walking that list, so comments,
 * blank lines and the order of entries outlive a write. Reading and writing share one search,
 * locate, and therefore agree on which line a section and key mean. An IniContent answers from the
 * lines it was made with, while a write reads the file anew, changes or adds lines in the list and
 * puts the whole text back.
 */
#include "settings/IniFile.h"

#include <optional>

#include "text/Encoding.h"
#include "text/FileWriting.h"
#include "text/GbkText.h"
#include "text/SystemTexts.h"

namespace tavelund {
namespace {

std::string_view trimBlanks(std::string_view text) {
    const char* blanks = " \t";
    std::size_t start = text.find_first_not_of(blanks);
    // A text of blanks alone ends here; past this check the search from the end must find a
    // character, so the length cannot wrap.
    if (start == std::string_view::npos) {
        return {};
    }
    return text.substr(start, text.find_last_not_of(blanks) - start + 1);
}

// "a\r\nb\n" gives "a" and "b": the loop ends once start reaches the size, so a closing line break
// adds no empty line, while blank lines in between are kept.
std::vector<std::string> splitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        std::string_view line =
            bytes.substr(start, end == std::string_view::npos ? end : end - start);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.emplace_back(line);
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

// The section name of a "[name]" line.
std::optional<std::string> sectionOf(std::string_view line) {
    line = trimBlanks(line);
    if (line.size() < 2 || line.front() != '[') {
        return std::nullopt;
    }
    // What follows the "]" is ignored: "[ SAVE ] x" gives "save".
    std::size_t close = line.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return asciiLower(trimBlanks(line.substr(1, close - 1)));
}

// The key of a "key=value" line, and where its value starts.
std::optional<std::pair<std::string, std::size_t>> keyOf(std::string_view line) {
    // The first "=" parts key from value, so "a=b=c" has the key "a" and its value starts at 2.
    // That offset counts in the untrimmed line and fits no other text.
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || trimBlanks(line).starts_with(';')) {
        return std::nullopt;
    }
    return std::make_pair(asciiLower(trimBlanks(line.substr(0, equals))), equals + 1);
}

struct Location {
    std::optional<std::size_t> sectionLine;
    std::size_t sectionEnd = 0;  // one past the last key line of the section
    std::optional<std::size_t> keyLine;
};

Location locate(const std::vector<std::string>& lines, std::string_view section,
                std::string_view key) {
    const std::string wantedSection = asciiLower(section);
    const std::string wantedKey = asciiLower(key);
    Location found;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (auto name = sectionOf(lines[i])) {
            // Only the first section of the wanted name counts; a second one of that name turns
            // inSection off again, like any other header.
            inSection = !found.sectionLine && *name == wantedSection;
            if (inSection) {
                found.sectionLine = i;
                found.sectionEnd = i + 1;
            }
            continue;
        }
        if (!inSection) {
            continue;
        }
        if (auto entry = keyOf(lines[i])) {
            // Moves on at key lines only, so blank lines and comments closing a section stay below
            // a new key: with "[SAVE]", "type=5", "" and "[X]" it ends at 2, and the new key goes
            // in before the blank line.
            found.sectionEnd = i + 1;
            if (!found.keyLine && entry->first == wantedKey) {
                found.keyLine = i;
            }
        }
    }
    return found;
}

bool holdsLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

IniContent::IniContent(std::string_view bytes) : lines_(splitLines(bytes)) {}

std::string IniContent::value(std::string_view section, std::string_view key) const {
    Location found = locate(lines_, section, key);
    if (!found.keyLine) {
        return {};
    }
    const std::string& line = lines_[*found.keyLine];
    // keyOf cannot come back empty here, as locate sets keyLine only for a line that keyOf
    // accepted.
    return std::string(trimBlanks(std::string_view(line).substr(keyOf(line)->second)));
}

Result<IniContent> IniFile::read() const {
    const Result<std::optional<std::string>> bytes = readFileIfPresent(path_);
    if (!bytes) {
        return Failure{bytes.reason()};
    }
    return bytes->has_value() ? IniContent(**bytes) : IniContent();
}

Result<std::string> IniFile::read(std::string_view section, std::string_view key) const {
    const Result<IniContent> content = read();
    if (!content) {
        return Failure{content.reason()};
    }
    return content->value(section, key);
}

Status IniFile::write(std::string_view section, std::string_view key,
                      std::string_view value) const {
    // A line break would end the line early and let the rest stand as lines of their own: a
    // pasted "\r\n[SAVE]" would make a section.
    if (holdsLineBreak(section) || holdsLineBreak(key) || holdsLineBreak(value)) {
        return Failure{gbkToUtf8(systemText(Text::SettingsLineBreak, key))};
    }
    // A missing file is written from scratch.
    const Result<std::optional<std::string>> bytes = readFileIfPresent(path_);
    if (!bytes) {
        return Failure{bytes.reason()};
    }
    std::vector<std::string> lines = splitLines(bytes->value_or(std::string()));
    const std::string entry = std::string(key) + "=" + std::string(value);
    Location found = locate(lines, section, key);
    if (found.keyLine) {
        lines[*found.keyLine] = entry;
    } else if (found.sectionLine) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(found.sectionEnd), entry);
    } else {
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(entry);
    }
    std::string text;
    // Lines that ended in a lone line feed get CRLF here too.
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return writeFileAtomically(path_, text);
}

}  // namespace tavelund
