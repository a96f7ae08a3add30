#include "net/CurlTransfer.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "net/Address.h"
#include "net/HeaderText.h"
#include "net/TransferGroup.h"
#include "text/GbkText.h"

namespace tavelund {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxRedirects = 10;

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

long millisecondsOf(std::chrono::milliseconds duration) {
    return static_cast<long>(std::clamp<std::chrono::milliseconds::rep>(
        duration.count(), 1, std::numeric_limits<long>::max()));
}

// Whether a redirect with `status` turns a request of `method` into a GET without a body, as
// browsers do: a 303 anything but GET and HEAD, a 301 or 302 a POST. 307 and 308 keep both.
bool turnsIntoGet(long status, const std::string& method) {
    const std::string lower = asciiLower(method);
    return (status == 303 && lower != "get" && lower != "head") ||
           ((status == 301 || status == 302) && lower == "post");
}

}  // namespace

CurlTransfer::CurlTransfer(const Transfers& transfers, std::string url, Schemes schemes,
                           Connection connection)
    : connections_(transfers.connections()),
      url_(std::move(url)),
      bodyCap_(transfers.limits().bodyCap),
      headerCap_(transfers.limits().headerCap) {
    if (!initialiseCurl() || (easy_ = curl_easy_init()) == nullptr) {
        return;
    }
    curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR,
                     schemes == Schemes::WebAndFile ? "http,https,file" : "http,https");
    curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // The path goes out as the caller built it: no "/../" squashed.
    curl_easy_setopt(easy_, CURLOPT_PATH_AS_IS, 1L);
    // An empty proxy also keeps libcurl from taking one from the environment.
    curl_easy_setopt(easy_, CURLOPT_PROXY, "");
    setConnection(easy_, transfers, connection);
    for (const std::string& entry : transfers.limits().connectTo) {
        connectTo_ = curl_slist_append(connectTo_, entry.c_str());
    }
    if (connectTo_ != nullptr) {
        curl_easy_setopt(easy_, CURLOPT_CONNECT_TO, connectTo_);
    }
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    // A call that ends during a name look-up (stopped, timed out) leaves the look-up's thread to
    // finish alone instead of waiting for a slow resolver.
    curl_easy_setopt(easy_, CURLOPT_QUICK_EXIT, 1L);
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
    curl_slist_free_all(connectTo_);
}

void CurlTransfer::addHeader(std::string line) {
    headers_.push_back(std::move(line));
}

void CurlTransfer::addCookieHeader(std::string own) {
    cookieSlot_ = headers_.size();
    ownCookies_ = std::move(own);
}

void CurlTransfer::setRequest(const std::string& method, const std::string& body) {
    if (easy_ == nullptr) {
        return;
    }
    method_ = method.empty() ? "GET" : method;
    const std::string lower = asciiLower(method_);
    if (lower == "post" || !body.empty()) {
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(easy_, CURLOPT_COPYPOSTFIELDS, body.data());
    }
    if (lower == "head") {
        curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
    }
    if (lower != "post" && (lower != "get" || !body.empty())) {
        curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, method_.c_str());
    }
}

void CurlTransfer::setTimeout(std::chrono::milliseconds timeout) {
    timeout_ = timeout;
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
    TransferGroup alone(connections_, cancel);
    alone.begin(*this);
    return alone.end(*this);
}

// Follows redirects itself rather than leave it to libcurl, so that each request of the chain
// carries the cookies the answers before it set, in the header's place, and only the address's
// own site gets the caller's cookies. Every request of the chain goes through `multi`: a redirect
// to the same server goes out on the connection the redirect came on.
Status CurlTransfer::start(CURLM* multi) {
    if (easy_ == nullptr) {
        return Failure{"the transfer could not be set up"};
    }
    if (!started_) {
        started_ = true;
        if (timeout_) {
            deadline_ = Clock::now() + *timeout_;
        }
        ownOrigin_ = siteOf(url_).origin;
    }
    const Site site = siteOf(url_);
    if (const Status ready = prepareRequest(site, site.origin == ownOrigin_); !ready) {
        return ready;
    }
    errorText_[0] = '\0';
    if (multi == nullptr || curl_multi_add_handle(multi, easy_) != CURLM_OK) {
        return Failure{failureReason(CURLE_FAILED_INIT)};
    }
    return {};
}

std::optional<Result<std::string>> CurlTransfer::ended(CURLM* multi, CURLcode result,
                                                       const CancelToken* cancel) {
    // A request that ends early (cancelled, over a cap, timed out, failed) leaves its
    // connection closed, never half-read in the pool.
    curl_multi_remove_handle(multi, easy_);
    Result<std::string> answer = answerOf(result, cancel);
    const char* next = nullptr;
    if (!answer || curl_easy_getinfo(easy_, CURLINFO_REDIRECT_URL, &next) != CURLE_OK ||
        next == nullptr) {
        return answer;
    }
    if (redirects_ == kMaxRedirects) {
        return Failure{"more than " + std::to_string(kMaxRedirects) + " redirects"};
    }
    ++redirects_;
    chainCookies_.keep(siteOf(url_).host, headerBlock_);
    follow(next);
    if (const Status sent = start(multi); !sent) {
        return Failure{sent.reason()};
    }
    return std::nullopt;
}

CurlTransfer::Site CurlTransfer::siteOf(const std::string& url) {
    Site site;
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parts(curl_url(), &curl_url_cleanup);
    if (!parts || curl_url_set(parts.get(), CURLUPART_URL, url.c_str(),
                               CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS) !=
                      CURLUE_OK) {
        return site;
    }
    const auto part = [&parts](CURLUPart which, unsigned flags) {
        char* text = nullptr;
        std::string value;
        if (curl_url_get(parts.get(), which, &text, flags) == CURLUE_OK) {
            value = asciiLower(text);
        }
        curl_free(text);
        return value;
    };
    site.host = part(CURLUPART_HOST, 0);
    site.origin = part(CURLUPART_SCHEME, 0) + "://" + site.host + ":" +
                  part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
    return site;
}

Status CurlTransfer::prepareRequest(const Site& site, bool ownSite) {
    if (deadline_) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline_ - Clock::now());
        if (left.count() <= 0) {
            return Failure{curl_easy_strerror(CURLE_OPERATION_TIMEDOUT)};
        }
        curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, millisecondsOf(left));
        curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, millisecondsOf(left));
    }
    return setHeaders(site, ownSite);
}

Status CurlTransfer::setHeaders(const Site& site, bool ownSite) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i <= headers_.size(); ++i) {
        if (i == cookieSlot_.value_or(headers_.size())) {
            const std::string cookies = joinCookies(ownSite ? ownCookies_ : std::string(),
                                                    chainCookies_.cookiesFor(site.host));
            if (!cookies.empty()) {
                lines.push_back(headerLine("Cookie", cookies));
            }
        }
        if (i < headers_.size() && (ownSite || !(hasHeader(headers_[i], "Authorization") ||
                                                 hasHeader(headers_[i], "Cookie")))) {
            lines.push_back(headers_[i]);
        }
    }
    for (const char* suppressed : {"Accept:", "Expect:", "Proxy-Connection:"}) {
        lines.emplace_back(suppressed);
    }
    curl_slist_free_all(headerList_);
    headerList_ = nullptr;
    for (const std::string& line : lines) {
        curl_slist* extended = curl_slist_append(headerList_, line.c_str());
        if (extended == nullptr) {
            return Failure{"out of memory"};
        }
        headerList_ = extended;
    }
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
    return {};
}

// One request of the chain's answer, from how its transfer ended.
Result<std::string> CurlTransfer::answerOf(CURLcode result, const CancelToken* cancel) {
    if (cancel != nullptr && cancel->cancelled()) {
        return Failure{"stopped"};
    }
    if (result == CURLE_WRITE_ERROR && headerOverCap_) {
        return Failure{"the answer's header block is larger than " + std::to_string(headerCap_) +
                       " bytes"};
    }
    if (result == CURLE_WRITE_ERROR && body_.size() + lastChunk_ > bodyCap_) {
        return Failure{"the answer is larger than " + std::to_string(bodyCap_) + " bytes"};
    }
    if (result != CURLE_OK) {
        return Failure{failureReason(result)};
    }
    return std::move(body_);
}

// The next request of a redirect chain: to `next`, over http or https only, the method changed
// as a browser changes it; the redirect's own body is dropped.
void CurlTransfer::follow(const std::string& next) {
    url_ = next;
    curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    if (turnsIntoGet(responseCode(), method_)) {
        method_ = "GET";
        curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, nullptr);
    }
    body_.clear();
    lastChunk_ = 0;
}

// libcurl's name of the failure, and what it found out, such as why a certificate was refused.
// A refused certificate also says whose, and the one setting that can make it trusted: trying
// again cannot.
std::string CurlTransfer::failureReason(CURLcode result) const {
    std::string reason = curl_easy_strerror(result);
    if (errorText_[0] != '\0' && reason != errorText_) {
        reason += std::string(": ") + errorText_;
    }
    if (result == CURLE_PEER_FAILED_VERIFICATION) {
        const std::string host = urlHost(url_, true);
        return "the certificate of " + host + " is not trusted (" + reason + "): if " + host +
               " is the server meant, name the certificate authority that signed it with the "
               "ca_file setting of [SERVICE] in the settings file";
    }
    return reason;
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
    if (line.size() > transfer.headerCap_ - transfer.headerBlock_.size()) {
        transfer.headerOverCap_ = true;
        return 0;  // a short count aborts the transfer
    }
    transfer.headerBlock_.append(line);
    return line.size();
}

}  // namespace tavelund
