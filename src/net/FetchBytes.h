#pragma once
// The plain download of pictures.

#include <string>
#include <string_view>

#include "core/CancelToken.h"
#include "net/Transfers.h"
#include "text/Result.h"

namespace tavelund {

// One GET of the address (bytes that cannot stand in a request line percent-encoded) with no
// added headers or cookies, redirects followed, within the picture time-out of `transfers` (30
// seconds). Returns the body of the final response whatever its status; fails on any failure,
// cancellation or a body over the cap. Thread-safe.
Result<std::string> fetchBytes(const Transfers& transfers, std::string_view address,
                               const CancelToken* cancel = nullptr);

}  // namespace tavelund
