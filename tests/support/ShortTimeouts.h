#pragma once
// Short bounds for the downloads whose callers give none (TransferTimeouts.h) and a small body
// cap, for the length of a scope: a test meets a hung server or an endless body in a second
// instead of a minute and a half.

#include <chrono>
#include <cstddef>

#include "net/ResponseBodyCap.h"
#include "net/TransferTimeouts.h"

namespace tavelund::testing {

class ShortTimeouts {
public:
    explicit ShortTimeouts(std::chrono::milliseconds timeout = std::chrono::seconds(1),
                           std::size_t bodyCap = 256 * 1024) {
        setHttpEngineTimeout(timeout);
        setFetchBytesTimeout(timeout);
        setResponseBodyCap(bodyCap);
    }
    ~ShortTimeouts() {
        setHttpEngineTimeout(kDefaultHttpEngineTimeout);
        setFetchBytesTimeout(kDefaultFetchBytesTimeout);
        setResponseBodyCap(kDefaultResponseBodyCap);
    }
    ShortTimeouts(const ShortTimeouts&) = delete;
    ShortTimeouts& operator=(const ShortTimeouts&) = delete;
};

}  // namespace tavelund::testing
