#pragma once
// A request to give up, raised on one thread and seen by network calls running on others.

#include <atomic>

namespace tavelund {

class CancelToken {
public:
    void cancel() { cancelled_.store(true); }
    void reset() { cancelled_.store(false); }
    bool cancelled() const { return cancelled_.load(); }

private:
    std::atomic<bool> cancelled_{false};
};

}  // namespace tavelund
