/*
 * Holds one cookie list per host for the whole process, filled from response header blocks and
 * read back as Cookie text. Both public functions take the same mutex before touching the map,
 * while the file's own helper relies on its caller holding it. Hosts and names are compared
 * exactly, letter case included.
 */
#include "net/CookieStore.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "net/HeaderText.h"
#include "text/GbkText.h"

namespace tavelund {
namespace {

using Cookies = std::vector<std::pair<std::string, std::string>>;

std::mutex storeMutex;
std::map<std::string, Cookies> store;

void keep(Cookies& cookies, std::string name, std::string value) {
    for (auto& [keptName, keptValue] : cookies) {
        if (keptName == name) {
            keptValue = std::move(value);
            return;
        }
    }
    cookies.emplace_back(std::move(name), std::move(value));
}

}  // namespace

void storeSetCookies(const std::string& host, std::string_view headerBlock) {
    if (!containsText(headerBlock, "Set-Cookie:")) {
        return;
    }
    // Held for the whole block, so a reader sees all of one answer's cookies or none.
    std::lock_guard lock(storeMutex);
    forEachHeaderLine(headerBlock, [&host](std::string_view line) {
        const std::string cookie = trimSpaces(textBetween(line, "Set-Cookie:", ""));
        const std::size_t equals = findText(cookie, "=");
        if (equals == kNotFound || equals == 0) {
            return;
        }
        const std::string_view rest = std::string_view(cookie).substr(equals + 1);
        // The host's entry is made here, after the name check, so a block without a usable cookie
        // adds none.
        keep(store[host], cookie.substr(0, equals),
             std::string(rest.substr(0, findText(rest, ";"))));
    });
}

std::string storedCookies(const std::string& host) {
    std::lock_guard lock(storeMutex);
    std::string text;
    const auto found = store.find(host);
    if (found == store.end()) {
        return text;
    }
    for (const auto& [name, value] : found->second) {
        text += (text.empty() ? "" : "; ") + name + "=" + value;
    }
    return text;
}

}  // namespace tavelund
