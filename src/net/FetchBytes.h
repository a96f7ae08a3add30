#pragma once
// The plain download of pictures.

#include <string>
#include <string_view>

#include "net/CancelToken.h"
#include "net/Transfers.h"
#include "text/Result.h"

namespace tavelund {

// One GET of the address (bytes that cannot stand in a request line percent-encoded) with no
// added headers or cookies, redirects followed. Returns the body of the final response; fails on
// a status outside 2xx, an empty or cut body, a body over the cap, cancellation, any other
// failure, and when no byte came for the picture stall limit of `transfers` (30 seconds; a slow
// but live download may take as long as it needs). Thread-safe.
Result<std::string> fetchBytes(const Transfers& transfers, std::string_view address,
                               const CancelToken* cancel = nullptr);

}  // namespace tavelund
