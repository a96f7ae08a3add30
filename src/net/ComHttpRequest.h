#pragma once
// The request the program downloads its credential document with at start-up: a plain
// synchronous request of its own, independent of the HTTP engine, that also reads file://
// addresses (the document may sit beside the program).

#include <string>
#include <string_view>

#include "net/CancelToken.h"
#include "net/HttpAnswer.h"
#include "net/Transfers.h"
#include "text/Result.h"

namespace tavelund {

struct ComRequestOptions {
    std::string method{};                    // empty means GET; any HTTP token
    std::string body{};                      // sent when not empty, whatever the method
    std::string cookies{};                   // a Cookie header value, sent when not empty
    std::string* receivedCookies = nullptr;  // the answer's cookies are appended to it
    std::string proxy{};                     // "host:port" of an HTTP proxy, used when not empty
    int timeoutSeconds = 0;                  // bounds connecting and the whole exchange; 0: 15
    std::string proxyUser{};                 // credentials for the proxy, used when not empty
    std::string proxyPassword{};
    std::string referrer{};  // the "Referrer" header; empty means the address
};

class ComHttpRequest {
public:
    // One request with the headers "Referrer", "Accept", "Accept-Language", "Content-Type:
    // application/x-www-form-urlencoded" (for every method) and "Cookie" when given, in that
    // order. Redirects are followed. Returns the final answer whatever its status; fails on
    // any failure, time-out, cancellation or a header block or body over its cap in `transfers`,
    // and, before sending anything, on a method that is not an HTTP token. A file:// address
    // names a file by its path in GBK.
    static Result<HttpAnswer> fetch(const Transfers& transfers, std::string_view address,
                                    const ComRequestOptions& options = {},
                                    const CancelToken* cancel = nullptr);
};

}  // namespace tavelund
