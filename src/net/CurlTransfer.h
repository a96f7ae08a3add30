#pragma once
// One libcurl transfer for one call: what the three download routines share. Each call gets a
// fresh easy handle, and nothing outlives it but what its Transfers keeps: cookies, and for a
// request that may safely go out twice its connection (ConnectionPool.h). Nothing is taken from
// the environment (no proxy unless one is set). Redirects are followed, within http and https
// only, each request of the chain carrying the cookies the answers before it set. Certificates
// are always verified, against the Transfers' CA file when it names one. HTTP/1.1 is spoken, the
// response's header block and body are counted against their caps, the final response's header
// block is kept, and a cancel token is watched while the transfer runs, name look-up included.

#include <curl/curl.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/CancelToken.h"
#include "net/ConnectionPool.h"
#include "net/CookieJar.h"
#include "net/Transfers.h"
#include "text/Result.h"

namespace tavelund {

// The accept list of the HTTP engine's and the COM request's "Accept" header.
inline constexpr std::string_view kBrowserAcceptTypes =
    "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*";

class CurlTransfer {
public:
    enum class Schemes { Web, WebAndFile };
    // Kept: the call may go out on a connection an earlier call left open, and leaves its own
    // open for later calls; only for a request that may be sent twice (a GET without a body),
    // since libcurl sends a request again on a fresh connection when a kept one turns out closed
    // before any answer came. Fresh: a new connection, closed after the call, so the request
    // (a POST) is sent once at most.
    enum class Connection { Kept, Fresh };

    // The caps, the CA file and the kept connections come from `transfers`, which must outlive
    // the transfer. `schemes` are those of the address itself; a redirect leads to http or
    // https only.
    CurlTransfer(const Transfers& transfers, std::string url, Schemes schemes,
                 Connection connection);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // For the options that only one routine sets.
    CURL* handle() const { return easy_; }

    // A request header line, sent in the order of adding after libcurl's own Host (and
    // User-Agent, when one is set). A line "Name:" with nothing after it sends nothing and keeps
    // libcurl from adding a header of that name itself. libcurl's "Accept: */*",
    // "Expect: 100-continue" and "Proxy-Connection: Keep-Alive" are never sent. Lines carrying
    // "Authorization" or "Cookie" go to the address's own site only, not to another a redirect
    // leads to.
    void addHeader(std::string line);
    // The Cookie line, here among the added lines (after them all when this is not called):
    // `own` for the address's own site, then what earlier answers of a redirect chain set for
    // the host the request goes to. No line when both are empty.
    void addCookieHeader(std::string own);
    // The method and the body; without a call, a GET without a body. A body goes out with any
    // method; "HEAD" asks for no body back.
    void setRequest(const std::string& method, const std::string& body);

    // Bounds connecting, and the whole exchange, redirects included.
    void setTimeout(std::chrono::milliseconds timeout);
    // Bounds connecting, and every stretch in which no byte arrives (whole seconds, at least
    // one); the exchange as a whole may take as long as it needs.
    void setStallLimit(std::chrono::milliseconds stall);

    // Runs the exchange: the body of the final response whatever its status, or why there is
    // none (the exchange failed or timed out, was cancelled, went through too many redirects,
    // or its header block or body exceeded its cap).
    Result<std::string> perform(const CancelToken* cancel);

    // For TransferGroup: sends the request (the chain's next one after a redirect) through
    // `multi`; then, when libcurl says it ended with `result`, the answer, or nothing while the
    // chain's next request runs.
    Status start(CURLM* multi);
    std::optional<Result<std::string>> ended(CURLM* multi, CURLcode result,
                                             const CancelToken* cancel);

    // The status line and header lines of the final response (after redirects), as received.
    const std::string& headerBlock() const { return headerBlock_; }
    // The HTTP status of the final response; 0 when none came.
    long responseCode() const;

private:
    struct Site {
        std::string host;    // lower-cased; empty for an address without one
        std::string origin;  // scheme://host:port
    };

    static Site siteOf(const std::string& url);
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
    Status prepareRequest(const Site& site, bool ownSite);
    Status setHeaders(const Site& site, bool ownSite);
    Result<std::string> answerOf(CURLcode result, const CancelToken* cancel);
    void follow(const std::string& next);
    std::string failureReason(CURLcode result) const;

    ConnectionPool& connections_;
    CURL* easy_ = nullptr;
    std::string url_;
    bool started_ = false;
    std::string ownOrigin_;  // of the chain's first address: its own site's cookies go there
    int redirects_ = 0;
    std::string method_ = "GET";
    curl_slist* headerList_ = nullptr;
    curl_slist* connectTo_ = nullptr;  // libcurl reads it for as long as the handle lives
    std::vector<std::string> headers_;
    std::optional<std::size_t> cookieSlot_;  // where in headers_ the Cookie line goes
    std::string ownCookies_;
    CookieJar chainCookies_;  // set by the answers of this call's redirect chain
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    std::optional<std::chrono::milliseconds> timeout_;
    std::size_t bodyCap_;
    std::size_t headerCap_;
    std::size_t lastChunk_ = 0;  // the refused chunk, when the body went over the cap
    bool headerOverCap_ = false;
    std::string body_;
    std::string headerBlock_;
    char errorText_[CURL_ERROR_SIZE] = {};
};

}  // namespace tavelund
