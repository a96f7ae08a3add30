#pragma once
// The process-wide cookie store behind the HTTP engine's `storeCookies`: the cookies a response
// set, kept per host and sent by later calls to that host. Thread-safe.

#include <string>
#include <string_view>

namespace tavelund {

// Keeps the cookie of every "Set-Cookie" line of `headerBlock` for `host`: the name before the
// first "=" and the value up to the first ";" after it (attributes are not kept). A cookie of a
// name already kept replaces the old value in its place.
void storeSetCookies(const std::string& host, std::string_view headerBlock);

// The cookies kept for `host` as name=value pairs joined by "; "; empty when there are none.
std::string storedCookies(const std::string& host);

}  // namespace tavelund
