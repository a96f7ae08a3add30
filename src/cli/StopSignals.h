#pragma once
// SIGINT and SIGTERM as the stop button of a running command: the first asks the command to stop
// (its workers end at their next pause point and what is done stays recorded); a second ends the
// program at once. The signals are taken by a thread of their own (sigtimedwait), so that nothing
// but that thread's ordinary code answers them.

#include <atomic>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>

namespace tavelund::cli {

class StopSignals {
public:
    // Blocks both signals in the calling thread and so in every thread it starts afterwards: make
    // it before any other thread exists. Until `onStop` is set, a signal ends the program at once.
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Called, on the signals' thread, with the first signal that comes from now on; it must be
    // short. An empty one withdraws it: once this returns, it is not running and is not called.
    void onStop(std::function<void(int signal)> stop);

    // The exit status of a program that a signal stopped: 128 + the signal's number.
    static int exitStatusOf(int signal) { return 128 + signal; }

private:
    void watch(std::stop_token stop);

    sigset_t signals_{};
    std::mutex mutex_;
    std::function<void(int)> stop_;
    bool stopping_ = false;
    std::jthread watcher_;  // last: it ends before what it uses
};

}  // namespace tavelund::cli
