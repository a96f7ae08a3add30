#pragma once
// Pause and stop requests of a running job, honoured by its workers at their pause points.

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

    const CancelToken& cancelToken() const { return cancelToken_; }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool pauseRequested_ = false;
    bool stopRequested_ = false;
    CancelToken cancelToken_;
};

}  // namespace tavelund
