#include "api/XmlDocument.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>

#include "text/Encoding.h"
#include "text/GbkText.h"

// Byte searches. Every byte this reader cuts at, looks for or removes on its own ("<", ">", "/",
// "=", the double quote, "?", "!", ",", ".", digits and the blanks) lies below 0x40, the lowest
// trail byte of a GBK double-byte character, so it always stands for itself and a plain byte
// search is exact. "<![CDATA[" starts with "<", so a byte match of it starts a character too.
// Only "encoding" and "]]>" can match from a trail byte: they are found with the GBK searches of
// the text layer. The marker is looked for byte by byte on purpose (see restoredValue).

namespace tavelund {
namespace {

constexpr std::string_view kEncodingWord = "encoding";
constexpr std::string_view kCdataStart = "<![CDATA[";
constexpr std::string_view kCdataEnd = "]]>";
constexpr int kMarkerDraws = 100;
constexpr int kMarkerLetters = 5;
constexpr std::size_t kMarkerCount = 26 * 26 * 26 * 26 * 26;
constexpr auto npos = std::string_view::npos;

constexpr std::string_view kWhiteSpace = " \t\r\n";

std::string_view trimWhiteSpace(std::string_view text) {
    const std::size_t start = text.find_first_not_of(kWhiteSpace);
    if (start == npos) {
        return {};
    }
    return text.substr(start, text.find_last_not_of(kWhiteSpace) - start + 1);
}

std::string without(std::string_view text, char removed) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c != removed) {
            result += c;
        }
    }
    return result;
}

// The first "encoding" (any case), the text after it up to the next "?>", without "=" and double
// quotes, blanks cut and lower-cased: exactly "utf-8" declares UTF-8. Single quotes are not
// removed, so encoding='utf-8' declares nothing we convert.
bool declaresUtf8(std::string_view bytes) {
    std::size_t start = findTextIgnoringCase(bytes, kEncodingWord);
    if (start == kNotFound) {
        return false;
    }
    start += kEncodingWord.size();
    const std::size_t end = bytes.find("?>", start);
    if (end == npos) {
        return false;
    }
    const std::string declared = without(without(bytes.substr(start, end - start), '='), '"');
    return asciiLower(trimWhiteSpace(declared)) == "utf-8";
}

// The length of the UTF-8 sequence a lead byte starts; 0 for a byte that starts none.
std::size_t utf8Length(unsigned char lead) {
    return lead < 0x80                   ? 1
           : lead >= 0xF0 && lead < 0xF8 ? 4
           : lead >= 0xE0                ? 3
           : lead >= 0xC0                ? 2
                                         : 0;
}

// The code point of a whole UTF-8 sequence.
std::uint32_t codePointOf(std::string_view sequence) {
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    std::uint32_t code = static_cast<unsigned char>(sequence[0]) & kLeadBits[sequence.size()];
    for (const char c : sequence.substr(1)) {
        code = (code << 6) | (static_cast<unsigned char>(c) & 0x3F);
    }
    return code;
}

// A byte search from one to the next: answers hold few, and a count that looks at every byte
// took as long as the conversion itself.
std::size_t questionMarks(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = text.find('?'); at != npos; at = text.find('?', at + 1)) {
        ++count;
    }
    return count;
}

// UTF-8 as GBK into `converted`, as utf8ToGbk converts it, except that a character GBK cannot hold
// (an emoji) becomes its character reference ("&#x1F600;") instead of "?": the texts read from the
// document decode it and can tell what they lost.
void utf8ToGbkKeepingReferences(std::string_view utf8, std::string& converted) {
    utf8ToGbk(utf8, converted);
    if (questionMarks(converted) == questionMarks(utf8)) {
        return;  // nothing was lost
    }
    converted.clear();
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        std::size_t end = pos;
        // Runs that convert, up to a sequence that does not.
        std::size_t length = 0;
        std::string_view sequence;
        for (; end < utf8.size(); end += std::max<std::size_t>(length, 1)) {
            length = utf8Length(static_cast<unsigned char>(utf8[end]));
            sequence = utf8.substr(end, length);
            if (length > 1 && sequence.size() == length && utf8ToGbk(sequence) == "?") {
                break;
            }
        }
        converted += utf8ToGbk(utf8.substr(pos, end - pos));
        if (end < utf8.size()) {
            char reference[16];
            const auto written =
                std::to_chars(reference, reference + sizeof reference, codePointOf(sequence), 16);
            converted += "&#x" + std::string(reference, written.ptr) + ";";
            end += length;
        }
        pos = end;
    }
}

std::string markerWithNumber(std::size_t number) {
    std::string marker(1 + kMarkerLetters, '@');
    for (int i = kMarkerLetters; i >= 1; --i) {
        marker[i] = static_cast<char>('A' + number % 26);
        number /= 26;
    }
    return marker;
}

// When 100 draws found no free marker: the first in alphabetical order ("@AAAAA", "@AAAAB", ...)
// that does not occur. Empty when every one occurs, which needs at least 6 * 26^5 bytes (71 MB).
std::string firstFreeMarker(std::string_view bytes) {
    std::vector<bool> taken(kMarkerCount);
    for (std::size_t at = bytes.find('@'); at != npos; at = bytes.find('@', at + 1)) {
        std::size_t number = 0;
        int letters = 0;
        while (letters < kMarkerLetters && at + 1 + letters < bytes.size()) {
            const char c = bytes[at + 1 + letters];
            if (c < 'A' || c > 'Z') {
                break;
            }
            number = number * 26 + static_cast<std::size_t>(c - 'A');
            ++letters;
        }
        if (letters == kMarkerLetters) {
            taken[number] = true;
        }
    }
    for (std::size_t number = 0; number < kMarkerCount; ++number) {
        if (!taken[number]) {
            return markerWithNumber(number);
        }
    }
    return {};
}

XmlDocument::MarkerDraw clockSeededDraw() {
    auto engine = std::make_shared<std::minstd_rand>(
        static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
    return [engine] {
        std::uniform_int_distribution<int> letter('A', 'Z');
        std::string letters;
        for (int i = 0; i < kMarkerLetters; ++i) {
            letters += static_cast<char>(letter(*engine));
        }
        return letters;
    };
}

// The same as replacing blank + "=" by "=" until none is left: every run of `blank` that stands
// right before a "=" goes.
std::string withoutBlankBeforeEquals(std::string_view text, char blank) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c == '=') {
            while (!result.empty() && result.back() == blank) {
                result.pop_back();
            }
        }
        result += c;
    }
    return result;
}

// The same as replacing "=" + blank by "=" until none is left.
std::string withoutBlankAfterEquals(std::string_view text, char blank) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c != blank || result.empty() || result.back() != '=') {
            result += c;
        }
    }
    return result;
}

// Space, tab, CR, LF before "=", then the same after it, one blank at a time in this order: the
// order shows, as "x \t= 1" keeps the space before "=" once the tab has gone.
std::string withoutBlanksAroundEquals(std::string_view text) {
    constexpr char kBlanks[] = {' ', '\t', '\r', '\n'};
    std::string result(text);
    for (char blank : kBlanks) {
        result = withoutBlankBeforeEquals(result, blank);
    }
    for (char blank : kBlanks) {
        result = withoutBlankAfterEquals(result, blank);
    }
    return result;
}

Status addAttribute(std::string_view token, XmlNode& element) {
    const std::size_t equals = token.find('=');
    if (equals == npos) {
        return Failure{"an attribute of <" + element.name + "> has no \"=\""};
    }
    element.attributes.emplace_back(token.substr(0, equals),
                                    without(token.substr(equals + 1), '"'));
    return {};
}

// A start or empty-element tag up to its last ">": the name is the first segment between spaces
// outside double quotes; the attributes are the further segments that are not blank or "/".
Status parseTag(std::string_view tagText, XmlNode& element) {
    std::string joined;
    if (tagText.find('=') != npos) {
        joined = withoutBlanksAroundEquals(tagText);
        tagText = joined;
    }
    const bool endsWithSlash = !tagText.empty() && tagText.back() == '/';
    bool named = false;
    bool tokenSeen = false;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= tagText.size(); ++i) {
        if (i < tagText.size()) {
            quoted ^= tagText[i] == '"';
            if (tagText[i] != ' ' || quoted) {
                continue;
            }
        }
        std::string_view segment = tagText.substr(start, i - start);
        if (i == tagText.size() && endsWithSlash) {
            segment.remove_suffix(1);
        }
        start = i + 1;
        if (!named) {
            element.name = segment;
            named = true;
        }
        if (isWhiteSpace(segment) || segment == "/") {
            continue;
        }
        if (tokenSeen) {
            if (Status added = addAttribute(segment, element); !added) {
                return added;
            }
        }
        tokenSeen = true;
    }
    return {};
}

// The end tag's name is the piece without blanks, "/" and ">", text after the ">" included.
bool endTagNames(std::string_view piece, std::string_view name) {
    std::size_t matched = 0;
    for (char c : piece) {
        if (isWhiteSpaceByte(c) || c == '/' || c == '>') {
            continue;
        }
        if (matched == name.size() || name[matched] != c) {
            return false;
        }
        ++matched;
    }
    return matched == name.size();
}

// The leading decimal digits of a path step; 0 (naming nothing) when there are none.
std::int64_t stepNumber(std::string_view rest) {
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    return error == std::errc() ? number : 0;
}

}  // namespace

Status XmlDocument::load(std::string_view bytes) {
    clear();
    if (declaresUtf8(bytes)) {
        utf8ToGbkKeepingReferences(bytes.substr(0, bytes.find('\0')), converted_);
        bytes = converted_;
    }
    cdataMarker_ = chooseMarker(bytes);
    liftCdataSections(bytes);
    Status read = readPieces(lifted_);
    cdataSections_.clear();  // they show into `bytes`, which the caller may free
    if (!read) {
        clear();
    }
    return read;
}

std::string XmlDocument::text(std::string_view path) const {
    const XmlNode* selected = select(path);
    return selected ? selected->value : std::string();
}

std::int32_t XmlDocument::childCount(std::string_view path) const {
    const XmlNode* selected = select(path);
    return selected ? static_cast<std::int32_t>(selected->children.size()) : 0;
}

void XmlDocument::clear() {
    nodes_.clear();
    root_ = 0;
    cdataSections_.clear();
    cdataMarker_.clear();
}

std::string XmlDocument::chooseMarker(std::string_view bytes) const {
    const MarkerDraw draw = draw_ ? draw_ : clockSeededDraw();
    for (int i = 0; i < kMarkerDraws; ++i) {
        std::string marker(1, '@');
        marker += draw();
        if (bytes.find(marker) == npos) {
            return marker;
        }
    }
    return firstFreeMarker(bytes);
}

// Each section, "<![CDATA[" through the first "]]>" after it, becomes the marker, ",", its number
// and ".". A section without "]]>", and every section when no marker is free, stays as written;
// the cutting then skips its "<![CDATA[" piece like any other "<!" piece.
void XmlDocument::liftCdataSections(std::string_view document) {
    lifted_.clear();
    if (cdataMarker_.empty()) {
        lifted_.append(document);
        return;
    }
    std::size_t done = 0;
    for (std::size_t start = document.find(kCdataStart); start != npos;
         start = document.find(kCdataStart, done)) {
        // The section starts at "<", always a character boundary, and so does its content.
        const std::size_t contentStart = start + kCdataStart.size();
        const std::size_t length = findText(document.substr(contentStart), kCdataEnd);
        if (length == kNotFound) {
            break;
        }
        cdataSections_.push_back(document.substr(contentStart, length));
        lifted_.append(document.substr(done, start - done));
        lifted_ += cdataMarker_;
        lifted_ += ',';
        lifted_ += std::to_string(cdataSections_.size());
        lifted_ += '.';
        done = contentStart + length + kCdataEnd.size();
    }
    lifted_.append(document.substr(done));
}

Status XmlDocument::readPieces(std::string_view document) {
    std::vector<XmlNode> open;
    std::size_t from = 0;
    for (;;) {
        const std::size_t next = document.find('<', from);
        Status read = readPiece(document.substr(from, next == npos ? npos : next - from), open);
        if (!read) {
            return read;
        }
        if (next == npos) {
            break;
        }
        from = next + 1;
    }
    root_ = static_cast<std::int32_t>(nodes_.size());
    return {};
}

Status XmlDocument::readPiece(std::string_view piece, std::vector<XmlNode>& open) {
    if (isWhiteSpace(piece) || piece.front() == '?' || piece.front() == '!') {
        return {};
    }
    const std::size_t tagEnd = piece.rfind('>');
    if (tagEnd == npos) {
        return Failure{"a tag has no \">\""};
    }
    const bool slashBeforeEnd = tagEnd > 0 && piece[tagEnd - 1] == '/';
    if (piece.front() == '/') {
        if (slashBeforeEnd || open.empty() || !endTagNames(piece, open.back().name)) {
            return Failure{"an end tag closes no open element"};
        }
        closeElement(open);
        return {};
    }
    XmlNode element;
    if (Status parsed = parseTag(piece.substr(0, tagEnd), element); !parsed) {
        return parsed;
    }
    if (slashBeforeEnd) {
        element.number = static_cast<std::int32_t>(nodes_.size() + 1);
        if (!open.empty()) {
            open.back().children.push_back(element.number);
        }
        nodes_.push_back(std::move(element));
    } else {
        element.value = restoredValue(piece.substr(tagEnd + 1));
        open.push_back(std::move(element));
    }
    return {};
}

void XmlDocument::closeElement(std::vector<XmlNode>& open) {
    XmlNode element = std::move(open.back());
    open.pop_back();
    element.number = static_cast<std::int32_t>(nodes_.size() + 1);
    for (std::int32_t child : element.children) {
        nodes_[child - 1].parent = element.number;
    }
    if (isWhiteSpace(element.value)) {
        element.value.clear();
    }
    if (!open.empty()) {
        open.back().children.push_back(element.number);
    }
    nodes_.push_back(std::move(element));
}

// A value holding the marker becomes the content of the section its placeholder numbers; the
// text around the placeholder is dropped. The marker is searched byte by byte: its bytes occur
// nowhere in the loaded document, so any match is a placeholder, even one that follows a stray
// lead byte, which a character-wise search would step over.
std::string XmlDocument::restoredValue(std::string_view value) const {
    const std::size_t at = cdataMarker_.empty() ? npos : value.find(cdataMarker_);
    if (at == npos) {
        return std::string(value);
    }
    const std::size_t comma = at + cdataMarker_.size();
    const std::size_t dot = value.find('.', comma);
    if (comma >= value.size() || value[comma] != ',' || dot == npos) {
        return std::string(value);
    }
    const char* first = value.data() + comma + 1;
    const char* last = value.data() + dot;
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc() || end != last || number < 1 || number > cdataSections_.size()) {
        return std::string(value);
    }
    return std::string(cdataSections_[number - 1]);
}

const XmlNode* XmlDocument::select(std::string_view path) const {
    if (path.empty()) {
        return nullptr;
    }
    const XmlNode* current = nullptr;  // above the root
    std::size_t from = 0;
    for (;;) {
        const std::size_t slash = path.find('/', from);
        current = step(current, path.substr(from, slash == npos ? npos : slash - from));
        if (current == nullptr || slash == npos) {
            return current;
        }
        from = slash + 1;
    }
}

// One step from `current` (null: above the root); null when it selects nothing.
const XmlNode* XmlDocument::step(const XmlNode* current, std::string_view step) const {
    if (step.starts_with("@#")) {
        return step == "@#0" ? node(root_) : node(stepNumber(step.substr(2)));
    }
    if (step == "@") {
        return nullptr;
    }
    if (step.starts_with('@')) {
        const std::int64_t k = stepNumber(step.substr(1));
        if (current == nullptr) {
            return k == 1 ? node(root_) : nullptr;
        }
        const auto count = static_cast<std::int64_t>(current->children.size());
        return (k >= 1 && k <= count) ? node(current->children[k - 1]) : nullptr;
    }
    if (current == nullptr) {
        const XmlNode* root = node(root_);
        return (root && root->name == step) ? root : nullptr;
    }
    for (std::int32_t child : current->children) {
        if (nodes_[child - 1].name == step) {
            return &nodes_[child - 1];
        }
    }
    return nullptr;
}

const XmlNode* XmlDocument::node(std::int64_t number) const {
    const auto count = static_cast<std::int64_t>(nodes_.size());
    return (number >= 1 && number <= count) ? &nodes_[number - 1] : nullptr;
}

}  // namespace tavelund
