#include "net/FetchBytes.h"

#include "net/Address.h"
#include "net/CurlTransfer.h"

namespace tavelund {

Result<std::string> fetchBytes(const Transfers& transfers, std::string_view address,
                               const CancelToken* cancel) {
    CurlTransfer transfer(transfers, encodeAddress(address), CurlTransfer::Schemes::Web);
    transfer.setTimeout(transfers.limits().pictureTimeout);
    return transfer.perform(cancel);
}

}  // namespace tavelund
