#include "net/Transfers.h"

#include "net/ConnectionPool.h"

namespace tavelund {

Transfers::Transfers(TransferLimits limits)
    : limits_(std::move(limits)), connections_(std::make_unique<ConnectionPool>()) {}

Transfers::~Transfers() = default;

void Transfers::storeSetCookies(const std::string& host, std::string_view headerBlock) {
    std::lock_guard lock(cookiesMutex_);
    cookies_.keep(host, headerBlock);
}

std::string Transfers::storedCookies(const std::string& host) const {
    std::lock_guard lock(cookiesMutex_);
    return cookies_.cookiesFor(host);
}

}  // namespace tavelund
