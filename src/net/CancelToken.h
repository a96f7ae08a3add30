#pragma once
// A request to give up, raised on one thread and seen by work running on others. A thread that
// waits (for the network, for a gate) registers a wake-up through stopToken(), so a cancel never
// waits out a sleep or a poll.

#include <stop_token>

namespace tavelund {

class CancelToken {
public:
    void cancel() { source_.request_stop(); }
    bool cancelled() const { return source_.stop_requested(); }
    // For std::stop_callback and for waits on a std::condition_variable_any.
    std::stop_token stopToken() const { return source_.get_token(); }

    // A fresh, uncancelled token for the next job. Only while nobody watches the old one.
    void reset() { source_ = std::stop_source(); }

private:
    std::stop_source source_;
};

}  // namespace tavelund
