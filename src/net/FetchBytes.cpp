#include "net/FetchBytes.h"

#include "net/CurlTransfer.h"
#include "net/RequestAddress.h"
#include "net/TransferTimeouts.h"

namespace tavelund {

std::string fetchBytes(std::string_view address, const CancelToken* cancel) {
    CurlTransfer transfer(encodeAddress(address), CurlTransfer::Schemes::Web);
    transfer.setTimeout(fetchBytesTimeout());
    return transfer.perform(cancel).value_or(std::string());
}

}  // namespace tavelund
