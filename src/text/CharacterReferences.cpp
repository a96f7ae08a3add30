/*
 * Walks a GBK text character by character and swaps each reference it can resolve for the GBK
 * bytes of the character named. The name is looked up or parsed into a code point, which goes
 * through UTF-8 because the conversion to GBK takes UTF-8. Bytes outside a resolved reference are
 * copied unchanged.
 */
#include "text/CharacterReferences.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>

#include "text/Encoding.h"
#include "text/GbkText.h"

namespace tavelund {
namespace {

// The longest reference read: "&#x10FFFF;".
constexpr std::size_t kLongestReference = 10;

// Expects a code point up to 0x10FFFF that is no surrogate, as referencedCharacter ensures; U+4E2D
// becomes E4 B8 AD.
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

// The character the reference's name (what stands between "&" and ";") names; none when it
// names none.
std::optional<char32_t> referencedCharacter(std::string_view name) {
    static constexpr std::pair<std::string_view, char32_t> kNamed[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", ' '}};
    for (const auto& [named, character] : kNamed) {
        if (name == named) {
            return character;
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
    // The digits must parse to their end: "12a" stops early, and a number beyond 32 bits sets the
    // error.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return std::nullopt;
    }
    return static_cast<char32_t>(code);
}

}  // namespace

std::string decodeCharacterReferences(std::string_view gbk, std::u32string* leftOut) {
    std::string decoded;
    decoded.reserve(gbk.size());
    for (std::size_t pos = 0; pos < gbk.size();) {
        const std::size_t len = gbkCharLength(gbk, pos);
        // Looking only a few bytes ahead keeps a text full of bare "&" from being searched to its
        // end each time.
        const std::size_t semicolon = len == 1 && gbk[pos] == '&'
                                          ? gbk.substr(pos, kLongestReference + 1).find(';')
                                          : std::string_view::npos;
        const std::optional<char32_t> character =
            semicolon == std::string_view::npos
                ? std::nullopt
                : referencedCharacter(gbk.substr(pos + 1, semicolon - 1));
        if (!character) {
            // Of a failed reference only the "&" is copied, so a later one still gets its turn:
            // "&&lt;" gives "&<".
            decoded.append(gbk, pos, len);
            pos += len;
            continue;
        }
        const std::string text = utf8ToGbk(utf8Of(*character));
        // A lone "?" is also how the conversion marks failure; "&#63;" really means one and is
        // kept.
        if (text == "?" && *character != '?') {
            if (leftOut != nullptr) {
                *leftOut += *character;
            }
        } else {
            decoded += text;
        }
        // `semicolon` counts from the "&": it is 3 for "&lt;", so four bytes are passed.
        pos += semicolon + 1;
    }
    return decoded;
}

}  // namespace tavelund
