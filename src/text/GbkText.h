#pragma once
// GBK byte strings: searches that step over double-byte characters, cuts, trimming, replacements.
// Positions are 0-based byte indices; no search ever starts inside a double-byte character.

#include <cstddef>
#include <string>
#include <string_view>

namespace tavelund {

constexpr std::size_t kNotFound = std::string_view::npos;

// A lead byte takes the next byte with it as one character, when that byte can be the second
// byte of one.
constexpr bool isGbkLeadByte(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

// GBK's second bytes. Below 0x40 lie the digits and the signs such as the double quote, the comma
// and the line ends: after a lead byte they are no part of a character, and a broken character in
// a text (a lead byte alone) must not hide one of them from a search, or a quote goes undoubled
// and ends its field early.
constexpr bool isGbkTrailByte(unsigned char byte) {
    return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

// Byte length of the character that starts at `pos`: 2 for a lead byte and a second byte, 1 for
// anything else (a lead byte at the very end or before a byte that cannot follow it too).
std::size_t gbkCharLength(std::string_view text, std::size_t pos);

// The number of characters of `text`, a double-byte character counting one.
std::size_t gbkCharacterCount(std::string_view text);
// The length of the longest start of `text` of at most `maxBytes` bytes that ends between two
// characters, so that a cut there leaves no character cut short.
std::size_t gbkPrefixLength(std::string_view text, std::size_t maxBytes);

// First occurrence of `needle` that starts on a character boundary at or after `from`.
// An empty needle is never found.
std::size_t findText(std::string_view text, std::string_view needle, std::size_t from = 0);
// The same, with ASCII letters compared without regard to case.
std::size_t findTextIgnoringCase(std::string_view text, std::string_view needle,
                                 std::size_t from = 0);
// Last occurrence of `needle` on a character boundary.
std::size_t findLastText(std::string_view text, std::string_view needle);

bool containsText(std::string_view text, std::string_view needle);
bool containsTextIgnoringCase(std::string_view text, std::string_view needle);

// Every occurrence replaced, left to right, never re-reading replaced text.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);
std::string replaceAllIgnoringCase(std::string_view text, std::string_view from,
                                   std::string_view to);

// ASCII letters lowered; the bytes of double-byte characters are left alone.
std::string asciiLower(std::string_view text);

// Removes ASCII spaces and full-width spaces from both ends; tabs and line ends stay.
std::string trimSpaces(std::string_view text);
// The same at the start only.
std::string_view trimLeadingSpaces(std::string_view text);

// Every lead byte that has no second byte after it (a character cut short) replaced by "?", as
// the conversion from Unicode marks what GBK cannot hold: what is left is whole characters, which
// every GBK reader splits the same.
std::string markBrokenCharacters(std::string_view text);
// The same appended to `out`, with every double quote doubled when `doubleQuotes` (the quotes of
// a CSV field: once the broken characters are marked, a quote byte always stands for itself).
void appendMarkingBrokenCharacters(std::string& out, std::string_view text, bool doubleQuotes);

// Whether the text holds nothing but ASCII spaces (the empty text too).
bool isAllSpaces(std::string_view text);
// Whether the byte is a space, a tab, a carriage return or a line feed: what an XML reader takes
// for blank.
constexpr bool isWhiteSpaceByte(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
// Whether the text holds nothing but such bytes (the empty text too).
bool isWhiteSpace(std::string_view text);

// Every zero byte replaced by a space, so an HTTP body can be read as text.
std::string nulToSpace(std::string_view bytes);

// The cut used for cookies, hosts and answers (searches with case):
// right marker empty: after the first left marker to the end;
// left marker empty: before the first right marker;
// both given: after the first left marker up to the first right marker that follows it.
// Empty whenever a marker that is given is not found.
std::string textBetween(std::string_view text, std::string_view left, std::string_view right);

// The page cut: "#引号" in a marker stands for a double quote; markers are found without regard
// to case; an empty marker is found at the start of any non-empty text.
std::string textBetweenIgnoringCase(std::string_view text, std::string_view left,
                                    std::string_view right);

// The text after the last occurrence of `marker` (with case); empty when it does not occur.
std::string textAfterLast(std::string_view text, std::string_view marker);

}  // namespace tavelund
