#include "text/GbkText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tavelund {
namespace {

constexpr std::string_view kFullWidthSpace = "\xA1\xA1";
constexpr std::string_view kQuoteWord = "#\xD2\xFD\xBA\xC5";  // "#引号"

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Whether `needle` stands at `pos`; with `ignoreCase` single-byte letters fold, while both
// bytes of a double-byte character in the needle compare exactly.
bool matchesAt(std::string_view text, std::size_t pos, std::string_view needle, bool ignoreCase) {
    if (text.size() - pos < needle.size()) {
        return false;
    }
    for (std::size_t i = 0; i < needle.size();) {
        std::size_t len = gbkCharLength(needle, i);
        if (len == 2 || !ignoreCase) {
            if (text.compare(pos + i, len, needle.substr(i, len)) != 0) {
                return false;
            }
        } else if (lowerAscii(text[pos + i]) != lowerAscii(needle[i])) {
            return false;
        }
        i += len;
    }
    return true;
}

// The first byte match at or after `from`. A Chinese needle's first byte is a lead byte that many
// characters of the text share, so the needle's last byte is compared before the rest is.
std::size_t byteMatch(std::string_view text, std::string_view needle, std::size_t from) {
    if (needle.size() > text.size()) {
        return kNotFound;
    }
    const std::size_t lastStart = text.size() - needle.size();
    while (from <= lastStart) {
        const void* hit = std::memchr(text.data() + from, needle.front(), lastStart - from + 1);
        if (hit == nullptr) {
            return kNotFound;
        }
        const auto pos = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
        if (text[pos + needle.size() - 1] == needle.back() &&
            text.compare(pos, needle.size(), needle) == 0) {
            return pos;
        }
        from = pos + 1;
    }
    return kNotFound;
}

// Byte matches are only candidates: one counts when it starts a character. A candidate whose
// first byte cannot be a second byte always does. Otherwise: a byte that is no lead byte always
// ends a character, and lead bytes are second bytes too, so the run of lead bytes right before a
// candidate (back to such a byte, or to `known`, a character boundary) pairs up from its start,
// and an even run means the candidate starts a character. Linear, and as fast as the byte search
// between candidates.
std::size_t findFromBoundary(std::string_view text, std::string_view needle, std::size_t from,
                             std::size_t known) {
    if (needle.empty()) {
        return kNotFound;
    }
    for (std::size_t pos = byteMatch(text, needle, from); pos != kNotFound;
         pos = byteMatch(text, needle, pos + 1)) {
        if (!isGbkTrailByte(static_cast<unsigned char>(needle.front()))) {
            return pos;
        }
        std::size_t start = pos;
        while (start > known && isGbkLeadByte(static_cast<unsigned char>(text[start - 1]))) {
            --start;
        }
        if ((pos - start) % 2 == 0) {
            return pos;
        }
        known = pos + 1;  // the candidate is the second byte of a character
    }
    return kNotFound;
}

// Whether the eight bytes at `bytes` are all ASCII and, when `noQuotes`, none a double quote.
bool isPlainAscii(const char* bytes, bool noQuotes) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    std::uint64_t marks = word;
    if (noQuotes) {
        const std::uint64_t quotes = word ^ (kOnes * '"');  // a zero byte where a quote stood
        marks |= (quotes - kOnes) & ~quotes;
    }
    return (marks & kHighBits) == 0;
}

// Every occurrence with case, found by the byte search; the text after a replaced occurrence
// starts a character, as it does for the walk that ignores case.
std::string replaceWithCase(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty()) {
        return std::string(text);
    }
    std::string result;
    result.reserve(text.size());
    std::size_t copied = 0;
    for (std::size_t pos = findFromBoundary(text, from, 0, 0); pos != kNotFound;
         pos = findFromBoundary(text, from, copied, copied)) {
        result.append(text.substr(copied, pos - copied));
        result.append(to);
        copied = pos + from.size();
    }
    result.append(text.substr(copied));
    return result;
}

// Every occurrence without regard to case, walked character by character.
std::string replaceIgnoringCase(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty()) {
        return std::string(text);
    }
    std::string result;
    result.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        if (matchesAt(text, pos, from, true)) {
            result += to;
            pos += from.size();
        } else {
            std::size_t len = gbkCharLength(text, pos);
            result += text.substr(pos, len);
            pos += len;
        }
    }
    return result;
}

}  // namespace

std::size_t gbkCharLength(std::string_view text, std::size_t pos) {
    return (isGbkLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() &&
            isGbkTrailByte(static_cast<unsigned char>(text[pos + 1])))
               ? 2
               : 1;
}

std::size_t gbkCharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += gbkCharLength(text, pos)) {
        ++count;
    }
    return count;
}

std::size_t gbkPrefixLength(std::string_view text, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next = end + gbkCharLength(text, end);
        if (next > maxBytes) {
            break;
        }
        end = next;
    }
    return end;
}

std::size_t findText(std::string_view text, std::string_view needle, std::size_t from) {
    return findFromBoundary(text, needle, from, 0);
}

std::size_t findTextIgnoringCase(std::string_view text, std::string_view needle, std::size_t from) {
    if (needle.empty()) {
        return kNotFound;
    }
    for (std::size_t pos = 0; pos < text.size(); pos += gbkCharLength(text, pos)) {
        if (pos >= from && matchesAt(text, pos, needle, true)) {
            return pos;
        }
    }
    return kNotFound;
}

std::size_t findLastText(std::string_view text, std::string_view needle) {
    std::size_t last = kNotFound;
    if (needle.empty()) {
        return last;
    }
    for (std::size_t pos = 0; pos < text.size(); pos += gbkCharLength(text, pos)) {
        if (matchesAt(text, pos, needle, false)) {
            last = pos;
        }
    }
    return last;
}

bool containsText(std::string_view text, std::string_view needle) {
    return findText(text, needle) != kNotFound;
}

bool containsTextIgnoringCase(std::string_view text, std::string_view needle) {
    return findTextIgnoringCase(text, needle) != kNotFound;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    return replaceWithCase(text, from, to);
}

std::string replaceAllIgnoringCase(std::string_view text, std::string_view from,
                                   std::string_view to) {
    return replaceIgnoringCase(text, from, to);
}

std::string asciiLower(std::string_view text) {
    std::string result(text);
    for (std::size_t pos = 0; pos < result.size(); pos += gbkCharLength(result, pos)) {
        result[pos] = lowerAscii(result[pos]);
    }
    return result;
}

std::string_view trimLeadingSpaces(std::string_view text) {
    for (;;) {
        if (text.starts_with(' ')) {
            text.remove_prefix(1);
        } else if (text.starts_with(kFullWidthSpace)) {
            text.remove_prefix(kFullWidthSpace.size());
        } else {
            return text;
        }
    }
}

std::string trimSpaces(std::string_view text) {
    text = trimLeadingSpaces(text);
    // Trailing spaces: only whole characters count, so the text is walked from the start.
    std::size_t end = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t len = gbkCharLength(text, pos);
        std::string_view ch = text.substr(pos, len);
        pos += len;
        if (ch != " " && ch != kFullWidthSpace) {
            end = pos;
        }
    }
    return std::string(text.substr(0, end));
}

void appendMarkingBrokenCharacters(std::string& out, std::string_view text, bool doubleQuotes) {
    // A package line takes the whole description through here: whole runs are appended at once,
    // eight ASCII bytes that need nothing are stepped over at once and whole characters a pair at
    // a time, so that the byte-wise step is left for the bytes between.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t run = 0;
    std::size_t pos = 0;
    while (pos < size) {
        while (size - pos >= sizeof(std::uint64_t) &&
               isPlainAscii(text.data() + pos, doubleQuotes)) {
            pos += sizeof(std::uint64_t);
        }
        while (pos + 1 < size && isGbkLeadByte(bytes[pos]) && isGbkTrailByte(bytes[pos + 1])) {
            pos += 2;
        }
        if (pos == size) {
            break;
        }
        const unsigned char byte = bytes[pos];
        if (isGbkLeadByte(byte)) {  // no second byte follows it
            out.append(text, run, pos - run).append(1, '?');
            run = pos + 1;
        } else if (byte == '"' && doubleQuotes) {
            // Never a second byte: every quote of the marked text stands for itself.
            out.append(text, run, pos + 1 - run).append(1, '"');
            run = pos + 1;
        }
        ++pos;
    }
    out.append(text, run);
}

std::string markBrokenCharacters(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    appendMarkingBrokenCharacters(result, text, false);
    return result;
}

bool isAllSpaces(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// A loop of its own: find_first_not_of looks each byte up in the set with a call of memchr, and an
// answer's reader asks this of every piece it cuts.
bool isWhiteSpace(std::string_view text) {
    return std::all_of(text.begin(), text.end(), isWhiteSpaceByte);
}

std::string nulToSpace(std::string_view bytes) {
    std::string text(bytes);
    for (char& c : text) {
        if (c == '\0') {
            c = ' ';
        }
    }
    return text;
}

std::string textBetween(std::string_view text, std::string_view left, std::string_view right) {
    if (left.empty()) {
        std::size_t end = findText(text, right);
        return end == kNotFound ? std::string() : std::string(text.substr(0, end));
    }
    std::size_t start = findText(text, left);
    if (start == kNotFound) {
        return {};
    }
    start += left.size();
    if (right.empty()) {
        return std::string(text.substr(start));
    }
    std::size_t end = findText(text, right, start);
    return end == kNotFound ? std::string() : std::string(text.substr(start, end - start));
}

std::string textBetweenIgnoringCase(std::string_view text, std::string_view left,
                                    std::string_view right) {
    const std::string leftMarker = replaceAll(left, kQuoteWord, "\"");
    const std::string rightMarker = replaceAll(right, kQuoteWord, "\"");
    if (text.empty()) {
        return {};
    }
    std::size_t start = 0;
    if (!leftMarker.empty()) {
        start = findTextIgnoringCase(text, leftMarker);
        if (start == kNotFound) {
            return {};
        }
        start += leftMarker.size();
    }
    std::string_view rest = text.substr(start);
    if (rest.empty() || rightMarker.empty()) {
        return {};  // an empty right marker stands at the start of the rest
    }
    std::size_t end = findTextIgnoringCase(rest, rightMarker);
    return end == kNotFound ? std::string() : std::string(rest.substr(0, end));
}

std::string textAfterLast(std::string_view text, std::string_view marker) {
    std::size_t pos = findLastText(text, marker);
    return pos == kNotFound ? std::string() : std::string(text.substr(pos + marker.size()));
}

}  // namespace tavelund
