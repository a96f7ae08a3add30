#pragma once
// Pause and stop requests of a running job, honoured by its workers at their pause points.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "net/CancelToken.h"

namespace tavelund {

class JobControl {
public:
    // Clears both requests and the cancel token for a new job.
    void reset();

    void requestPause();
    void withdrawPause();
    // Wakes paused workers and cancels the token, so a running transfer gives up too.
    void requestStop();

    bool stopRequested() const;

    // A pause point: blocks while a pause is requested; false once a stop is requested, and
    // the caller then ends at once.
    bool pausePoint();
    // Waits up to `duration`, ending early when a pause or a stop is requested; false once a stop
    // is requested. A worker waiting for the gateway calls pausePoint after it.
    bool wait(std::chrono::milliseconds duration);

    const CancelToken& cancelToken() const { return cancelToken_; }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool pauseRequested_ = false;
    bool stopRequested_ = false;
    CancelToken cancelToken_;
};

}  // namespace tavelund
