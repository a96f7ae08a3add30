#include "net/HttpEngine.h"

#include "net/Address.h"
#include "net/CurlTransfer.h"
#include "net/HeaderText.h"
#include "text/GbkText.h"

namespace tavelund {
namespace {

constexpr const char* kAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

// The Cookie value: the caller's cookies and, unless the caller set cookies of its own without
// asking for the store, what the store keeps for the host.
std::string cookieValue(const Transfers& transfers, const HttpEngineOptions& options,
                        const std::string& host) {
    const bool ownCookies = !trimSpaces(options.cookies).empty();
    std::string value = ownCookies ? options.cookies : std::string();
    if (!ownCookies || options.storeCookies) {
        const std::string stored = transfers.storedCookies(host);
        if (!stored.empty()) {
            value += (value.empty() ? "" : "; ") + stored;
        }
    }
    return value;
}

void addHeaders(CurlTransfer& transfer, const Transfers& transfers, std::string_view url,
                const HttpEngineOptions& options, const std::string& host, bool post) {
    const std::string& given = options.headers;
    forEachHeaderLine(given, [&transfer](std::string_view line) {
        std::string sent(line);
        // libcurl reads "Name:" as "do not send"; "Name;" sends the header with an empty value.
        if (trimSpaces(sent).ends_with(':')) {
            sent = trimSpaces(sent);
            sent.back() = ';';
        }
        transfer.addHeader(std::move(sent));
    });
    if (!hasHeader(given, "Accept")) {
        transfer.addHeader(headerLine("Accept", kBrowserAcceptTypes));
    }
    if (!hasHeader(given, "Referer")) {
        transfer.addHeader(headerLine("Referer", url));
    }
    if (!hasHeader(given, "Accept-Language")) {
        transfer.addHeader("Accept-Language: zh-cn");
    }
    transfer.addCookieHeader(cookieValue(transfers, options, host));
    // libcurl itself adds a POST's Content-Length after these lines, and leaves it off when a
    // redirect turns the POST into a GET (a length of our own would then announce a body that
    // never comes).
    if (post && !options.body.empty()) {
        if (!hasHeader(given, "Content-Type")) {
            transfer.addHeader("Content-Type: application/x-www-form-urlencoded");
        }
    } else if (post) {
        transfer.addHeader("Content-Type:");
        transfer.addHeader("Content-Length:");
    }
    // libcurl keeps no cache; a proxy might, so it is asked not to answer from one.
    if (!isAllSpaces(options.proxy)) {
        transfer.addHeader("Pragma: no-cache");
        transfer.addHeader("Cache-Control: no-cache");
    }
}

void setConnection(CurlTransfer& transfer, const Transfers& transfers,
                   const HttpEngineOptions& options) {
    CURL* handle = transfer.handle();
    if (!isAllSpaces(options.proxy)) {
        curl_easy_setopt(handle, CURLOPT_PROXY, options.proxy.c_str());
    }
    transfer.setCredentials(isAllSpaces(options.user) ? std::string() : options.user,
                            isAllSpaces(options.password) ? std::string() : options.password);
    transfer.setTimeout(options.timeoutSeconds > 0 ? std::chrono::seconds(options.timeoutSeconds)
                                                   : transfers.limits().pageTimeout);
}

}  // namespace

Result<HttpAnswer> HttpEngine::fetch(Transfers& transfers, std::string_view url,
                                     const HttpEngineOptions& options, const CancelToken* cancel) {
    const std::string method = asciiLower(options.method);
    const bool post = method == "post";
    if (!post && !method.empty() && method != "get") {
        return Failure{"the method " + options.method + " is neither GET nor POST"};
    }
    const EngineTarget target = engineTarget(url);
    CurlTransfer transfer(transfers, target.url(), CurlTransfer::Schemes::Web,
                          post ? CurlTransfer::Connection::Fresh : CurlTransfer::Connection::Kept);
    curl_easy_setopt(transfer.handle(), CURLOPT_USERAGENT, kAgent);
    addHeaders(transfer, transfers, url, options, target.host, post);
    if (post) {
        transfer.setRequest("POST", options.body);
    }
    setConnection(transfer, transfers, options);

    Result<std::string> body = transfer.perform(cancel);
    if (!body) {
        return Failure{body.reason()};
    }
    const std::string& block = transfer.headerBlock();
    if (options.cookiesOut != nullptr) {
        std::string cookies;
        appendSetCookies(cookies, block);
        *options.cookiesOut = std::move(cookies);
    }
    if (options.storeCookies) {
        transfers.storeSetCookies(target.host, block);
    }
    return HttpAnswer{transfer.responseCode(), block, std::move(*body)};
}

}  // namespace tavelund
