#pragma once
// The program's routine for fetching web pages and gateway answers: one HTTP exchange per call,
// with the browser-like request the marketplace's pages expect.

#include <string_view>

#include "net/CancelToken.h"
#include "net/HttpAnswer.h"
#include "net/Transfers.h"
#include "text/Result.h"

namespace tavelund {

class HttpEngine {
public:
    // One GET. The request line carries the address's path and query as the caller built them
    // (bytes that cannot stand there percent-encoded), with HTTP/1.1, the agent
    // "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)", then Accept, Referer (the address)
    // and Accept-Language: zh-cn. Redirects are followed.
    //
    // Returns the final response whatever its status; fails on any failure, on the page
    // time-out of `transfers`, on cancellation, or on a header block or body over its cap.
    // Thread-safe.
    static Result<HttpAnswer> fetch(const Transfers& transfers, std::string_view url,
                                    const CancelToken* cancel = nullptr);
};

}  // namespace tavelund
