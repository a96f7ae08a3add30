#include "collect/PageText.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>

#include "net/HeaderText.h"
#include "text/Encoding.h"
#include "text/GbkText.h"

namespace tavelund {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// How far into a page a <meta> charset counts.
constexpr std::size_t kMetaReach = 1024;

// The value after the first "charset" of `text` (and "=", spaces and a quote allowed around it),
// in lower case; empty when there is none.
std::string charsetIn(std::string_view text) {
    std::size_t at = findTextIgnoringCase(text, "charset");
    if (at == kNotFound) {
        return {};
    }
    text.remove_prefix(at + 7);
    at = text.find_first_not_of(" \t");
    if (at == std::string_view::npos || text[at] != '=') {
        return {};
    }
    text.remove_prefix(at + 1);
    text.remove_prefix(std::min(text.find_first_not_of(" \t\"'"), text.size()));
    return asciiLower(text.substr(0, text.find_first_of(" \t\"';>/\r\n")));
}

std::string headerCharset(std::string_view headers) {
    std::string charset;
    forEachHeaderLine(headers, [&charset](std::string_view line) {
        const std::size_t colon = line.find(':');
        if (charset.empty() && colon != std::string_view::npos &&
            asciiLower(trimSpaces(line.substr(0, colon))) == "content-type") {
            charset = charsetIn(line.substr(colon + 1));
        }
    });
    return charset;
}

// The charset the first <meta> tag that names one names.
std::string metaCharset(std::string_view page) {
    page = page.substr(0, kMetaReach);
    for (std::size_t at = findTextIgnoringCase(page, "<meta"); at != kNotFound;
         at = findTextIgnoringCase(page, "<meta")) {
        page.remove_prefix(at);
        const std::string_view tag = page.substr(0, page.find('>'));
        if (std::string charset = charsetIn(tag); !charset.empty()) {
            return charset;
        }
        page.remove_prefix(tag.size());
    }
    return {};
}

bool isUtf8Name(std::string_view charset) {
    return charset == "utf-8" || charset == "utf8";
}

// The longest reference read: "&#x10FFFF;".
constexpr std::size_t kLongestReference = 10;

std::string utf8Of(char32_t c) {
    std::string bytes;
    if (c < 0x80) {
        bytes += static_cast<char>(c);
    } else if (c < 0x800) {
        bytes += static_cast<char>(0xC0 | (c >> 6));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        bytes += static_cast<char>(0xE0 | (c >> 12));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (c >> 18));
        bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
    return bytes;
}

// The GBK text of the reference's name (what stands between "&" and ";"); none when it names no
// character GBK holds.
std::optional<std::string> referencedText(std::string_view name) {
    static constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
    for (const auto& [named, text] : kNamed) {
        if (name == named) {
            return std::string(text);
        }
    }
    if (name.size() < 2 || name[0] != '#') {
        return std::nullopt;
    }
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    std::uint32_t code = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return std::nullopt;
    }
    std::string text = utf8ToGbk(utf8Of(static_cast<char32_t>(code)));
    if (text == "?" && code != '?') {
        return std::nullopt;
    }
    return text;
}

}  // namespace

std::string decodeCharacterReferences(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t len = gbkCharLength(text, pos);
        if (len == 1 && text[pos] == '&') {
            const std::size_t semicolon = text.substr(pos, kLongestReference + 1).find(';');
            if (semicolon != std::string_view::npos) {
                if (const std::optional<std::string> character =
                        referencedText(text.substr(pos + 1, semicolon - 1))) {
                    decoded += *character;
                    pos += semicolon + 1;
                    continue;
                }
            }
        }
        decoded.append(text, pos, len);
        pos += len;
    }
    return decoded;
}

std::string pageText(std::string_view body, std::string_view headers) {
    bool utf8 = body.starts_with(kByteOrderMark);
    if (utf8) {
        body.remove_prefix(kByteOrderMark.size());
    } else {
        const std::string declared = headerCharset(headers);
        utf8 = isUtf8Name(declared.empty() ? metaCharset(body) : declared);
    }
    return nulToSpace(utf8 ? utf8ToGbk(body) : body);
}

}  // namespace tavelund
