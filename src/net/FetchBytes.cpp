#include "net/FetchBytes.h"

#include "net/CurlTransfer.h"
#include "net/RequestAddress.h"

namespace tavelund {

std::string fetchBytes(std::string_view address, const CancelToken* cancel) {
    CurlTransfer transfer(encodeAddress(address), CurlTransfer::Schemes::Web);
    transfer.setTimeout(std::chrono::seconds(30));
    return transfer.perform(cancel).value_or(std::string());
}

}  // namespace tavelund
