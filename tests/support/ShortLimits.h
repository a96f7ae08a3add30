#pragma once
// Transfer limits for tests: a hung server or an endless body is met in a second instead of a
// minute and a half.

#include <chrono>

#include "net/Transfers.h"

namespace tavelund::testing {

inline TransferLimits shortLimits(std::chrono::milliseconds timeout = std::chrono::seconds(1)) {
    return {.pageTimeout = timeout, .pictureStall = timeout, .bodyCap = 256 * 1024};
}

}  // namespace tavelund::testing
