#pragma once
// The program's routine for fetching web pages and gateway answers: one HTTP exchange per call,
// with the browser-like request the marketplace's pages expect.

#include <string>
#include <string_view>

#include "net/CancelToken.h"
#include "net/HttpAnswer.h"
#include "net/Transfers.h"
#include "text/Result.h"

namespace tavelund {

// The request options of HttpEngine::fetch, in their traditional order; every caller in the
// program passes none of them.
struct HttpEngineOptions {
    std::string method{};               // "GET" or "POST", any letter case; empty means GET
    std::string body{};                 // sent with a POST
    std::string cookies{};              // a Cookie header value, sent when not blank
    std::string* cookiesOut = nullptr;  // receives the cookies the answer sets
    std::string proxy{};                // "host:port" of an HTTP proxy, used when not blank
    // Bounds the whole exchange; 0 (or less) means the page time-out of the Transfers (90 s).
    int timeoutSeconds = 0;
    // Kept for callers written against the desktop's message loop: there the call runs off the
    // window's thread instead, so nothing is pumped and this changes nothing.
    bool pumpMessages = false;
    std::string headers{};  // extra request lines, each ending with CR LF
    std::string user{};     // credentials for the server, used when not blank
    std::string password{};
    bool storeCookies = false;  // keep the answer's cookies for later calls to its host
};

class HttpEngine {
public:
    // One exchange. The request line carries the address's path and query as the caller built
    // them (bytes that cannot stand there percent-encoded), with HTTP/1.1, the agent
    // "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)", then the caller's header lines, then
    // Accept, Referer (the address) and Accept-Language: zh-cn unless the caller gave them, then
    // the cookies, then a POST's Content-Type and Content-Length. Redirects are followed.
    //
    // Returns the final response whatever its status; fails on any failure, time-out or
    // cancellation, a header block or body over its cap, or a method other than GET and POST
    // (which sends nothing). `cookiesOut` is written only when the exchange succeeded. Cookies are
    // stored in and sent from `transfers`. Thread-safe.
    static Result<HttpAnswer> fetch(Transfers& transfers, std::string_view url,
                                    const HttpEngineOptions& options = {},
                                    const CancelToken* cancel = nullptr);
};

}  // namespace tavelund
