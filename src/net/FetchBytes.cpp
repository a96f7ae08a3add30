#include "net/FetchBytes.h"

#include "net/Address.h"
#include "net/CurlTransfer.h"
#include "net/HttpAnswer.h"

namespace tavelund {

Result<std::string> fetchBytes(const Transfers& transfers, std::string_view address,
                               const CancelToken* cancel) {
    CurlTransfer transfer(transfers, encodeAddress(address), CurlTransfer::Schemes::Web,
                          CurlTransfer::Connection::Kept);
    transfer.setStallLimit(transfers.limits().pictureStall);
    Result<std::string> body = transfer.perform(cancel);
    if (!body) {
        return body;
    }
    // An error page is no picture, and neither is nothing.
    if (const long status = transfer.responseCode(); !isSuccessStatus(status)) {
        return Failure{"HTTP " + std::to_string(status)};
    }
    if (body->empty()) {
        return Failure{"the answer is empty"};
    }
    return body;
}

}  // namespace tavelund
