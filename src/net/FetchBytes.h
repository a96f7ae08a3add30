#pragma once
// The plain download of pictures.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/CancelToken.h"
#include "net/TransferGroup.h"
#include "net/Transfers.h"
#include "text/Result.h"

namespace tavelund {

class CurlTransfer;

// One GET of the address (bytes that cannot stand in a request line percent-encoded) with no
// added headers or cookies, redirects followed. Returns the body of the final response; fails on
// a status outside 2xx, an empty or cut body, a body over the cap, cancellation, any other
// failure, and when no byte came for the picture stall limit of `transfers` (30 seconds; a slow
// but live download may take as long as it needs). Thread-safe.
Result<std::string> fetchBytes(const Transfers& transfers, std::string_view address,
                               const CancelToken* cancel = nullptr);

// Downloads as fetchBytes makes them, several at once on the calling thread (TransferGroup): each
// begins when it is asked for, and while one is waited for the others go on. One thread's.
class FetchBurst {
public:
    FetchBurst(const Transfers& transfers, const CancelToken* cancel);
    // Ends the downloads still running.
    virtual ~FetchBurst();
    FetchBurst(const FetchBurst&) = delete;
    FetchBurst& operator=(const FetchBurst&) = delete;

    // Begins the download of `address`; its number is the count of those begun before it.
    virtual std::size_t begin(std::string_view address);
    // The bytes of download `number`, or why there are none; each number is ended once.
    virtual Result<std::string> end(std::size_t number);

private:
    const Transfers& transfers_;
    std::vector<std::unique_ptr<CurlTransfer>> downloads_;
    TransferGroup group_;  // after the downloads: it ends them before they go
};

}  // namespace tavelund
