/*
 * Sends one blocking request and gathers its answer. fetch checks the method before it creates a
 * transfer, then sets headers, body, proxy and time limit, and reads status, headers and cookies
 * from that same transfer once it has succeeded. The helpers choose the form of the URL and the
 * kind of connection.
 */
#include "net/ComHttpRequest.h"

#include "net/Address.h"
#include "net/CurlTransfer.h"
#include "net/HeaderText.h"
#include "text/Encoding.h"
#include "text/GbkText.h"

namespace tavelund {
namespace {

constexpr int kDefaultTimeoutMilliseconds = 15000;

// A file address names its file in the platform's file-name encoding.
std::string requestUrl(std::string_view address) {
    // The conversion comes before the percent-encoding, so that the escapes stand for the bytes of
    // the platform's file name and not for the GBK bytes.
    const bool file = asciiLower(address.substr(0, 7)) == "file://";
    return encodeAddress(file ? gbkPath(address).string() : std::string(address));
}

// Only a plain GET may go out on a kept connection: anything else could be sent twice.
CurlTransfer::Connection connectionFor(const ComRequestOptions& options) {
    const std::string method = asciiLower(options.method);
    // "Get" without a body gives Kept; an empty method with the body "a=1" gives Fresh.
    return (method.empty() || method == "get") && options.body.empty()
               ? CurlTransfer::Connection::Kept
               : CurlTransfer::Connection::Fresh;
}

}  // namespace

Result<HttpAnswer> ComHttpRequest::fetch(const Transfers& transfers, std::string_view address,
                                         const ComRequestOptions& options,
                                         const CancelToken* cancel) {
    if (!options.method.empty() && !isHttpToken(options.method)) {
        return Failure{"the method \"" + options.method +
                       "\" is no HTTP method name (letters, digits and !#$%&'*+-.^_`|~ only)"};
    }
    CurlTransfer transfer(transfers, requestUrl(address), CurlTransfer::Schemes::WebAndFile,
                          connectionFor(options));
    CURL* handle = transfer.handle();
    // The fallback is the address as the caller gave it, not the encoded form from requestUrl.
    transfer.addHeader(
        headerLine("Referrer", options.referrer.empty() ? address : options.referrer));
    transfer.addHeader(headerLine("Accept", kBrowserAcceptTypes));
    transfer.addHeader("Accept-Language: zh-cn");
    transfer.addHeader("Content-Type: application/x-www-form-urlencoded");
    transfer.addCookieHeader(options.cookies);
    transfer.setRequest(options.method, options.body);
    // Credentials are looked at only when a proxy is set. User name and password are separate
    // options, so a colon in the name does not split it.
    if (!options.proxy.empty()) {
        curl_easy_setopt(handle, CURLOPT_PROXY, options.proxy.c_str());
        if (!options.proxyUser.empty()) {
            curl_easy_setopt(handle, CURLOPT_PROXYUSERNAME, options.proxyUser.c_str());
            curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD, options.proxyPassword.c_str());
        }
    }
    // Zero and negative seconds take the default. The LL keeps the product from overflowing a
    // 32-bit int: 3000000 seconds are 3000000000 milliseconds.
    transfer.setTimeout(std::chrono::milliseconds(options.timeoutSeconds > 0
                                                      ? options.timeoutSeconds * 1000LL
                                                      : kDefaultTimeoutMilliseconds));

    Result<std::string> body = transfer.perform(cancel);
    if (!body) {
        return Failure{body.reason()};
    }
    // A failed transfer has already returned, so it leaves the caller's cookie text untouched.
    if (options.receivedCookies != nullptr) {
        appendSetCookies(*options.receivedCookies, transfer.headerBlock());
    }
    return HttpAnswer{transfer.responseCode(), transfer.headerBlock(), std::move(*body)};
}

}  // namespace tavelund
