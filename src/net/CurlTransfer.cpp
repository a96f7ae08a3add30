#include "net/CurlTransfer.h"

#include <algorithm>
#include <limits>
#include <stop_token>

namespace tavelund {
namespace {

// The longest a transfer waits for the network in one go; libcurl's own timers and a cancel
// (which wakes the wait) end it sooner.
constexpr int kLongestWaitMilliseconds = 1000;
constexpr long kMaxRedirects = 10;

void setConnection(CURL* easy, const Transfers& transfers, CurlTransfer::Connection connection) {
    if (CURLSH* share = transfers.connections().share(); share != nullptr) {
        curl_easy_setopt(easy, CURLOPT_SHARE, share);
    }
    if (connection == CurlTransfer::Connection::Fresh) {
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    }
    curl_easy_setopt(easy, CURLOPT_MAXAGE_CONN, ConnectionPool::kIdleSeconds);
    // Never turned off: a server is trusted only through the authorities of the CA file (or,
    // without one, the system's).
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const std::filesystem::path& caFile = transfers.limits().caFile; !caFile.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.string().c_str());
    }
}

}  // namespace

CurlTransfer::CurlTransfer(const Transfers& transfers, const std::string& url, Schemes schemes,
                           Connection connection)
    : connections_(transfers.connections()), bodyCap_(transfers.limits().bodyCap) {
    if (!initialiseCurl() || (easy_ = curl_easy_init()) == nullptr) {
        return;
    }
    curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR,
                     schemes == Schemes::WebAndFile ? "http,https,file" : "http,https");
    curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // The path goes out as the caller built it: no "/../" squashed.
    curl_easy_setopt(easy_, CURLOPT_PATH_AS_IS, 1L);
    // An empty proxy also keeps libcurl from taking one from the environment.
    curl_easy_setopt(easy_, CURLOPT_PROXY, "");
    setConnection(easy_, transfers, connection);
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorText_);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlTransfer::onBody);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlTransfer::onHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
}

CurlTransfer::~CurlTransfer() {
    if (easy_ != nullptr) {
        curl_easy_cleanup(easy_);
    }
    curl_slist_free_all(headerList_);
}

void CurlTransfer::addHeader(std::string line) {
    headers_.push_back(std::move(line));
}

void CurlTransfer::setTimeout(std::chrono::milliseconds timeout) {
    const long milliseconds = static_cast<long>(std::min<std::chrono::milliseconds::rep>(
        timeout.count(), std::numeric_limits<long>::max()));
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, milliseconds);
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, milliseconds);
}

void CurlTransfer::setStallLimit(std::chrono::milliseconds stall) {
    const auto seconds = std::max<std::chrono::seconds::rep>(
        1, std::chrono::ceil<std::chrono::seconds>(stall).count());
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(seconds * 1000));
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, static_cast<long>(seconds));
}

long CurlTransfer::responseCode() const {
    long code = 0;
    if (easy_ != nullptr) {
        curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code);
    }
    return code;
}

Result<std::string> CurlTransfer::perform(const CancelToken* cancel) {
    if (easy_ == nullptr) {
        return Failure{"the transfer could not be set up"};
    }
    for (const char* suppressed : {"Accept:", "Expect:", "Proxy-Connection:"}) {
        headers_.emplace_back(suppressed);
    }
    for (const std::string& line : headers_) {
        curl_slist* extended = curl_slist_append(headerList_, line.c_str());
        if (extended == nullptr) {
            return Failure{"out of memory"};
        }
        headerList_ = extended;
    }
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
    const CURLcode result = run(cancel);
    if (cancel != nullptr && cancel->cancelled()) {
        return Failure{"stopped"};
    }
    if (result == CURLE_WRITE_ERROR && body_.size() + lastChunk_ > bodyCap_) {
        return Failure{"the answer is larger than " + std::to_string(bodyCap_) + " bytes"};
    }
    if (result != CURLE_OK) {
        return Failure{failureReason(result)};
    }
    return std::move(body_);
}

// libcurl's name of the failure, and what it found out, such as why a certificate was refused.
std::string CurlTransfer::failureReason(CURLcode result) const {
    std::string reason = curl_easy_strerror(result);
    if (errorText_[0] != '\0' && reason != errorText_) {
        reason += std::string(": ") + errorText_;
    }
    return reason;
}

// Drives the transfer through a multi handle borrowed for this call alone, whose wait a cancel
// wakes at once even while the peer sends nothing. A transfer that ends early (cancelled, over
// the cap, timed out, failed) leaves its connection closed, never half-read in the pool.
CURLcode CurlTransfer::run(const CancelToken* cancel) {
    const ConnectionPool::Lease lease = connections_.borrow();
    CURLM* multi = lease.multi();
    if (multi == nullptr || curl_multi_add_handle(multi, easy_) != CURLM_OK) {
        return CURLE_FAILED_INIT;
    }
    // Runs on the cancelling thread; curl_multi_wakeup may be called from any thread. A wake-up
    // that comes after the call only shortens the next call's first wait.
    const std::stop_callback wake(cancel != nullptr ? cancel->stopToken() : std::stop_token(),
                                  [multi] { curl_multi_wakeup(multi); });
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    for (int running = 1; running != 0;) {
        if (cancel != nullptr && cancel->cancelled()) {
            break;
        }
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running != 0) {
            curl_multi_poll(multi, nullptr, 0, kLongestWaitMilliseconds, nullptr);
            continue;
        }
        int queued = 0;
        const CURLMsg* message = curl_multi_info_read(multi, &queued);
        if (message != nullptr && message->msg == CURLMSG_DONE) {
            result = message->data.result;
        }
    }
    curl_multi_remove_handle(multi, easy_);
    return result;
}

std::size_t CurlTransfer::onBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    const std::size_t bytes = size * count;
    if (bytes > transfer.bodyCap_ - transfer.body_.size()) {
        transfer.lastChunk_ = bytes;
        return 0;  // a short count aborts the transfer
    }
    transfer.body_.append(data, bytes);
    return bytes;
}

std::size_t CurlTransfer::onHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    const std::string_view line(data, size * count);
    // Each response of a redirect chain starts with its status line; only the last one counts.
    if (line.starts_with("HTTP/")) {
        transfer.headerBlock_.clear();
    }
    transfer.headerBlock_.append(line);
    return line.size();
}

}  // namespace tavelund
