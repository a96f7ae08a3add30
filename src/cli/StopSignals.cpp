#include "cli/StopSignals.h"

#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace tavelund::cli {

StopSignals::StopSignals() {
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
    watcher_ = std::jthread([this](std::stop_token stop) { watch(stop); });
}

StopSignals::~StopSignals() {
    watcher_.request_stop();
    watcher_.join();
    // A signal that came after the watcher's last look stays pending and ends the program at
    // its default action once unblocked, as it would have without this.
    pthread_sigmask(SIG_UNBLOCK, &signals_, nullptr);
}

void StopSignals::onStop(std::function<void(int signal)> stop) {
    std::lock_guard lock(mutex_);
    stop_ = std::move(stop);
}

void StopSignals::watch(std::stop_token stop) {
    // Looks every tenth of a second whether the command is done with it.
    const timespec tenth{0, 100'000'000};
    while (!stop.stop_requested()) {
        const int signal = sigtimedwait(&signals_, nullptr, &tenth);
        if (signal < 0) {
            continue;
        }
        // Under the lock, so that a command that withdraws its stop finds no call still running.
        std::lock_guard lock(mutex_);
        if (!stop_ || stopping_) {
            // Nothing to stop yet, or the second signal: the seller wants out now.
            std::fflush(nullptr);
            _exit(exitStatusOf(signal));
        }
        stopping_ = true;
        stop_(signal);
    }
}

}  // namespace tavelund::cli
