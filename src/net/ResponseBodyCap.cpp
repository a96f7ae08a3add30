/*
 * Keeps the body cap in one atomic, so threads may read and set it without a lock.
 */
#include "net/ResponseBodyCap.h"

#include <atomic>

namespace tavelund {
namespace {

std::atomic<std::size_t> cap{kDefaultResponseBodyCap};

}  // namespace

std::size_t responseBodyCap() {
    return cap.load();
}

void setResponseBodyCap(std::size_t bytes) {
    cap.store(bytes);
}

}  // namespace tavelund
