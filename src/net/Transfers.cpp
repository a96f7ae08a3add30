#include "net/Transfers.h"

#include "net/ConnectionPool.h"
#include "net/HeaderText.h"
#include "text/GbkText.h"

namespace tavelund {

Transfers::Transfers(TransferLimits limits)
    : limits_(std::move(limits)), connections_(std::make_unique<ConnectionPool>()) {}

Transfers::~Transfers() = default;

void Transfers::storeSetCookies(const std::string& host, std::string_view headerBlock) {
    if (!containsText(headerBlock, "Set-Cookie:")) {
        return;
    }
    std::lock_guard lock(cookiesMutex_);
    Cookies& kept = cookies_[host];
    forEachHeaderLine(headerBlock, [&kept](std::string_view line) {
        const std::string cookie = trimSpaces(textBetween(line, "Set-Cookie:", ""));
        const std::size_t equals = findText(cookie, "=");
        if (equals == kNotFound || equals == 0) {
            return;
        }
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

std::string Transfers::storedCookies(const std::string& host) const {
    std::lock_guard lock(cookiesMutex_);
    std::string text;
    const auto found = cookies_.find(host);
    if (found == cookies_.end()) {
        return text;
    }
    for (const auto& [name, value] : found->second) {
        text += (text.empty() ? "" : "; ") + name + "=" + value;
    }
    return text;
}

}  // namespace tavelund
