/*
 * Reads and builds the text of HTTP header lines. Both block readers walk the lines through
 * forEachHeaderLine, which hands them over without their line ends and offers no way to stop
 * early.
 */
#include "net/HeaderText.h"

#include <algorithm>

#include "text/GbkText.h"

namespace tavelund {

bool hasHeader(std::string_view block, std::string_view name) {
    const std::string wanted = asciiLower(name);
    bool found = false;
    forEachHeaderLine(block, [&](std::string_view line) {
        const std::size_t colon = line.find(':');
        // Once set, `found` stays set and spares the later lines the comparison; a line without a
        // colon, such as the status line, is passed over.
        found = found || (colon != std::string_view::npos &&
                          asciiLower(trimSpaces(line.substr(0, colon))) == wanted);
    });
    return found;
}

bool isHttpToken(std::string_view text) {
    constexpr std::string_view kMarks = "!#$%&'*+-.^_`|~";
    return !text.empty() && std::ranges::all_of(text, [kMarks](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               kMarks.find(c) != std::string_view::npos;
    });
}

std::string headerLine(std::string_view name, std::string_view value) {
    std::string line = std::string(name) + ": ";
    for (char c : value) {
        if (c != '\r' && c != '\n' && c != '\0') {
            line += c;
        }
    }
    return line;
}

void appendSetCookies(std::string& cookies, std::string_view headerBlock) {
    if (!containsText(headerBlock, "Set-Cookie:")) {
        return;
    }
    forEachHeaderLine(headerBlock, [&cookies](std::string_view line) {
        // With `cookies` at "x=2", the line "Set-Cookie: a=1; Path=/" makes it "x=2; a=1", while
        // "Set-Cookie: a=; Path=/" leaves it alone.
        if (!containsText(line, "Set-Cookie") || textBetween(line, "=", ";").empty()) {
            return;
        }
        if (!cookies.empty()) {
            cookies += "; ";
        }
        cookies += trimSpaces(textBetween(line, "Set-Cookie:", ";"));
    });
}

}  // namespace tavelund
