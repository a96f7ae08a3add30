#pragma once
// What a page routine (HttpEngine::fetch, ComHttpRequest::fetch) hands back from an exchange
// that took place: the final response after redirects, whatever its status, for the caller to
// judge.

#include <string>

namespace tavelund {

struct HttpAnswer {
    long status = 0;        // the HTTP status; 0 when the address named a file
    std::string headers{};  // the status line and header lines, as received
    std::string body{};
};

// Whether an HTTP status tells of a success (2xx).
inline bool isSuccessStatus(long status) {
    return status >= 200 && status <= 299;
}

}  // namespace tavelund
