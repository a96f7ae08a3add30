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
    const bool file = asciiLower(address.substr(0, 7)) == "file://";
    return encodeAddress(file ? gbkPath(address).string() : std::string(address));
}

// Only a plain GET may go out on a kept connection: anything else could be sent twice.
CurlTransfer::Connection connectionFor(const ComRequestOptions& options) {
    const std::string method = asciiLower(options.method);
    return (method.empty() || method == "get") && options.body.empty()
               ? CurlTransfer::Connection::Kept
               : CurlTransfer::Connection::Fresh;
}

void setMethod(CURL* handle, const ComRequestOptions& options) {
    const std::string method = options.method.empty() ? "GET" : options.method;
    const std::string lower = asciiLower(method);
    if (lower == "post" || !options.body.empty()) {
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(options.body.size()));
        curl_easy_setopt(handle, CURLOPT_COPYPOSTFIELDS, options.body.data());
    }
    if (lower == "head") {
        curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    }
    if (lower != "post" && (lower != "get" || !options.body.empty())) {
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
}

}  // namespace

Result<std::string> ComHttpRequest::fetch(const Transfers& transfers, std::string_view address,
                                          const ComRequestOptions& options,
                                          const CancelToken* cancel) {
    CurlTransfer transfer(transfers, requestUrl(address), CurlTransfer::Schemes::WebAndFile,
                          connectionFor(options));
    CURL* handle = transfer.handle();
    transfer.addHeader(
        headerLine("Referrer", options.referrer.empty() ? address : options.referrer));
    transfer.addHeader(headerLine("Accept", kBrowserAcceptTypes));
    transfer.addHeader("Accept-Language: zh-cn");
    transfer.addHeader("Content-Type: application/x-www-form-urlencoded");
    if (!options.cookies.empty()) {
        transfer.addHeader(headerLine("Cookie", options.cookies));
    }
    setMethod(handle, options);
    if (!options.proxy.empty()) {
        curl_easy_setopt(handle, CURLOPT_PROXY, options.proxy.c_str());
        if (!options.proxyUser.empty()) {
            curl_easy_setopt(handle, CURLOPT_PROXYUSERNAME, options.proxyUser.c_str());
            curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD, options.proxyPassword.c_str());
        }
    }
    transfer.setTimeout(std::chrono::milliseconds(options.timeoutSeconds > 0
                                                      ? options.timeoutSeconds * 1000LL
                                                      : kDefaultTimeoutMilliseconds));

    Result<std::string> body = transfer.perform(cancel);
    if (body && options.receivedCookies != nullptr) {
        appendSetCookies(*options.receivedCookies, transfer.headerBlock());
    }
    return body;
}

}  // namespace tavelund
