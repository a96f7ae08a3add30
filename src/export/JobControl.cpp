/*
 * Holds the pause and stop requests as two flags under one mutex, with a condition variable to
 * wake the threads waiting on them. A stop outranks a pause. Clearing the flags for a new job
 * wakes nobody.
 */
#include "export/JobControl.h"

namespace tavelund {

void JobControl::reset() {
    std::lock_guard lock(mutex_);
    pauseRequested_ = false;
    stopRequested_ = false;
    cancelToken_.reset();
}

void JobControl::requestPause() {
    {
        // Set under the lock, so a worker between testing its condition and falling asleep cannot
        // miss the change.
        std::lock_guard lock(mutex_);
        pauseRequested_ = true;
    }
    changed_.notify_all();
}

void JobControl::withdrawPause() {
    {
        std::lock_guard lock(mutex_);
        pauseRequested_ = false;
    }
    changed_.notify_all();
}

void JobControl::requestStop() {
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
        cancelToken_.cancel();
    }
    changed_.notify_all();
}

bool JobControl::stopRequested() const {
    std::lock_guard lock(mutex_);
    return stopRequested_;
}

bool JobControl::pausePoint() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !pauseRequested_ || stopRequested_; });
    return !stopRequested_;
}

}  // namespace tavelund

namespace tavelund {

bool JobControl::wait(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    // A pause ends the wait with true, just as the timeout does; the blocking is left to
    // pausePoint.
    changed_.wait_for(lock, duration, [this] { return pauseRequested_ || stopRequested_; });
    return !stopRequested_;
}

}  // namespace tavelund
