/*
 * Gathers cookies from response header blocks into one ordered list per host and writes a list out
 * again as a single Cookie value. A pair keeps the place where its name was first seen, since a
 * later value is written over the old one. Hosts are matched exactly as given, letter case
 * included.
 */
#include "net/CookieJar.h"

#include "net/HeaderText.h"
#include "text/GbkText.h"

namespace tavelund {

void CookieJar::keep(const std::string& host, std::string_view headerBlock) {
    if (!containsText(headerBlock, "Set-Cookie:")) {
        return;
    }
    Cookies& kept = hosts_[host];
    forEachHeaderLine(headerBlock, [&kept](std::string_view line) {
        const std::string cookie = trimSpaces(textBetween(line, "Set-Cookie:", ""));
        const std::size_t equals = findText(cookie, "=");
        if (equals == kNotFound || equals == 0) {
            return;
        }
        // Only the first "=" splits, so "t=a=b; Path=/" is kept as name "t" with value "a=b".
        const std::string_view rest = std::string_view(cookie).substr(equals + 1);
        std::string name = cookie.substr(0, equals);
        std::string value(rest.substr(0, findText(rest, ";")));
        for (auto& [keptName, keptValue] : kept) {
            if (keptName == name) {
                keptValue = std::move(value);
                return;
            }
        }
        kept.emplace_back(std::move(name), std::move(value));
    });
}

std::string CookieJar::cookiesFor(const std::string& host) const {
    std::string text;
    const auto found = hosts_.find(host);
    if (found == hosts_.end()) {
        return text;
    }
    for (const auto& [name, value] : found->second) {
        text = joinCookies(std::move(text), name + "=" + value);
    }
    return text;
}

std::string joinCookies(std::string first, std::string_view second) {
    if (!first.empty() && !second.empty()) {
        first += "; ";
    }
    first += second;
    return first;
}

}  // namespace tavelund
