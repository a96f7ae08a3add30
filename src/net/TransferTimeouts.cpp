/*
 * Holds the two process-wide time-outs as atomic millisecond counts, so threads may read and set
 * them without a lock. Each is independent: setting one leaves the other alone, and the accessors
 * convert between count and duration.
 */
#include "net/TransferTimeouts.h"

#include <atomic>

namespace tavelund {
namespace {

std::atomic<std::chrono::milliseconds::rep> httpEngine{kDefaultHttpEngineTimeout.count()};
std::atomic<std::chrono::milliseconds::rep> pictures{kDefaultFetchBytesTimeout.count()};

}  // namespace

std::chrono::milliseconds httpEngineTimeout() {
    return std::chrono::milliseconds(httpEngine.load());
}

void setHttpEngineTimeout(std::chrono::milliseconds timeout) {
    httpEngine.store(timeout.count());
}

std::chrono::milliseconds fetchBytesTimeout() {
    return std::chrono::milliseconds(pictures.load());
}

void setFetchBytesTimeout(std::chrono::milliseconds timeout) {
    pictures.store(timeout.count());
}

}  // namespace tavelund
