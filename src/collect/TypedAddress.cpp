/*
 * Turns the text of an address box into a normalised web address, or into nothing. The text is
 * trimmed first, then cut from the left: a scheme before "://", an authority up to the first "/",
 * "?" or "#", and the remainder, which keeps its letter case. The authority must pass the host
 * check before the parts are joined again.
 */
#include "collect/TypedAddress.h"

#include <algorithm>

#include "text/GbkText.h"

namespace tavelund {
namespace {

constexpr std::string_view kBreaks = "\t\r\n";

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHostName(std::string_view authority) {
    const std::size_t colon = authority.find(':');
    const std::string_view name = authority.substr(0, colon);
    if (name.empty() || !std::ranges::all_of(name, [](char c) {
            return isLetter(c) || isDigit(c) || c == '-' || c == '_' || c == '.';
        })) {
        return false;
    }
    if (colon == std::string_view::npos) {
        return true;
    }
    const std::string_view port = authority.substr(colon + 1);
    return !port.empty() && port.size() <= 5 && std::ranges::all_of(port, isDigit);
}

}  // namespace

std::string trimmedBoxText(std::string_view boxText) {
    std::string text(boxText);
    // Removing one kind of blank can expose the other: "\t \tx" becomes "\tx" after one pass and
    // "x" after the next, so passes repeat until the length stays the same.
    for (std::size_t before = 0; before != text.size();) {
        before = text.size();
        // Tabs and line ends are never the second byte of a GBK character.
        text.erase(0, std::min(text.find_first_not_of(kBreaks), text.size()));
        // On an empty text the search gives npos, and npos + 1 wraps to 0, a valid position to
        // erase from.
        text.erase(text.find_last_not_of(kBreaks) + 1);
        text = trimSpaces(text);
    }
    return text;
}

std::optional<TypedAddress> typedAddress(std::string_view boxText) {
    const std::string text = trimmedBoxText(boxText);
    std::string_view rest = text;
    TypedAddress typed;
    typed.scheme = "http";
    const std::size_t separator = findText(rest, "://");
    const std::string_view named = rest.substr(0, separator);
    if (separator != kNotFound && !named.empty() && std::ranges::all_of(named, isLetter)) {
        typed.scheme = asciiLower(named);
        if (typed.scheme != "http" && typed.scheme != "https") {
            return std::nullopt;
        }
        rest.remove_prefix(separator + 3);
    }
    // "/", "?" and "#" are never the second byte of a GBK character.
    const std::size_t hostEnd = std::min(rest.find_first_of("/?#"), rest.size());
    const std::string_view authority = rest.substr(0, hostEnd);
    if (!isHostName(authority)) {
        return std::nullopt;
    }
    const std::string host = asciiLower(authority);
    typed.address = typed.scheme + "://" + host + std::string(rest.substr(hostEnd));
    if (rest.substr(hostEnd).starts_with('/')) {
        typed.host = host;
    }
    return typed;
}

}  // namespace tavelund
