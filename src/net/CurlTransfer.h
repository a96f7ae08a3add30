#pragma once
// One libcurl transfer for one call: what the three download routines share. Each call gets a
// fresh easy handle, and nothing outlives it but what its Transfers keeps: cookies, and for a
// request that may safely go out twice its connection (ConnectionPool.h). Nothing is taken from
// the environment (no proxy unless one is set). Redirects are followed, within http and https
// only. Certificates are always verified, against the Transfers' CA file when it names one.
// HTTP/1.1 is spoken, the response body is counted against the body cap, the final response's
// header block is kept, and a cancel token is watched while the transfer runs.

#include <curl/curl.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "core/CancelToken.h"
#include "net/ConnectionPool.h"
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

    // The body cap, the CA file and the kept connections come from `transfers`, which must
    // outlive the transfer.
    CurlTransfer(const Transfers& transfers, const std::string& url, Schemes schemes,
                 Connection connection);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // For the options that only one routine sets.
    CURL* handle() const { return easy_; }

    // A request header line, sent in the order of adding after libcurl's own Host (and
    // User-Agent, when one is set). A line "Name:" with nothing after it sends nothing and keeps
    // libcurl from adding a header of that name itself. libcurl's "Accept: */*",
    // "Expect: 100-continue" and "Proxy-Connection: Keep-Alive" are never sent.
    void addHeader(std::string line);

    // Bounds connecting, and the whole exchange.
    void setTimeout(std::chrono::milliseconds timeout);
    // Bounds connecting, and every stretch in which no byte arrives (whole seconds, at least
    // one); the exchange as a whole may take as long as it needs.
    void setStallLimit(std::chrono::milliseconds stall);

    // Runs the exchange: the body of the final response whatever its status, or why there is
    // none (the exchange failed or timed out, was cancelled, or its body exceeded the cap).
    Result<std::string> perform(const CancelToken* cancel);

    // The status line and header lines of the final response (after redirects), as received.
    const std::string& headerBlock() const { return headerBlock_; }
    // The HTTP status of the final response; 0 when none came.
    long responseCode() const;

private:
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
    CURLcode run(const CancelToken* cancel);
    std::string failureReason(CURLcode result) const;

    ConnectionPool& connections_;
    CURL* easy_ = nullptr;
    curl_slist* headerList_ = nullptr;
    std::vector<std::string> headers_;
    std::size_t bodyCap_;
    std::size_t lastChunk_ = 0;  // the refused chunk, when the body went over the cap
    std::string body_;
    std::string headerBlock_;
    char errorText_[CURL_ERROR_SIZE] = {};
};

}  // namespace tavelund
