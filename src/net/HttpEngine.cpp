/*
 * Performs one browser-like GET by setting up a CurlTransfer and running it to its end. Headers
 * and time-out must be set before perform sends the request; the status and header block are read
 * from the transfer only once a body has come back.
 */
#include "net/HttpEngine.h"

#include "net/Address.h"
#include "net/CurlTransfer.h"
#include "net/HeaderText.h"

namespace tavelund {
namespace {

constexpr const char* kAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

}  // namespace

Result<HttpAnswer> HttpEngine::fetch(const Transfers& transfers, std::string_view url,
                                     const CancelToken* cancel) {
    const EngineTarget target = engineTarget(url);
    CurlTransfer transfer(transfers, target.url(), CurlTransfer::Schemes::Web,
                          CurlTransfer::Connection::Kept);
    curl_easy_setopt(transfer.handle(), CURLOPT_USERAGENT, kAgent);
    transfer.addHeader(headerLine("Accept", kBrowserAcceptTypes));
    // This is the address as the caller wrote it, not the encoded target.url().
    transfer.addHeader(headerLine("Referer", url));
    transfer.addHeader("Accept-Language: zh-cn");
    transfer.setTimeout(transfers.limits().pageTimeout);

    Result<std::string> body = transfer.perform(cancel);
    if (!body) {
        return Failure{body.reason()};
    }
    return HttpAnswer{transfer.responseCode(), transfer.headerBlock(), std::move(*body)};
}

}  // namespace tavelund
