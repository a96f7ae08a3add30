#pragma once
// Cookies kept per host, by name and value, as the platform's cookie handling keeps them for the
// requests that follow: the cookies one call carries from one answer of a redirect chain to the
// requests after it. Not thread-safe on its own.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavelund {

class CookieJar {
public:
    // Keeps the cookie of every "Set-Cookie" line of `headerBlock` for `host`: the name before
    // the first "=" and the value up to the first ";" after it (attributes are not kept). A
    // cookie of a name already kept replaces the old value in its place.
    void keep(const std::string& host, std::string_view headerBlock);
    // The cookies kept for `host` as name=value pairs joined by "; "; empty when there are none.
    std::string cookiesFor(const std::string& host) const;

private:
    using Cookies = std::vector<std::pair<std::string, std::string>>;
    std::map<std::string, Cookies> hosts_;
};

// "a=1" and "b=2" joined as one Cookie value, "a=1; b=2"; either may be empty.
std::string joinCookies(std::string first, std::string_view second);

}  // namespace tavelund
