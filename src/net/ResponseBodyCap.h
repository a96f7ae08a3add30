#pragma once
// The largest response body any download accepts; a larger body counts as a failed download.

#include <cstddef>

namespace tavelund {

constexpr std::size_t kDefaultResponseBodyCap = std::size_t{64} << 20;

// Process-wide; a transfer reads it when it starts.
std::size_t responseBodyCap();
void setResponseBodyCap(std::size_t bytes);

}  // namespace tavelund
