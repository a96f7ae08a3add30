#pragma once
// A stage's pictures downloaded side by side on threads of their own, watched: the most
// downloads on their way at once (the stage's own included), the first `atOnce` of them held
// until that many have begun, so that a burst overlaps however fast the sandbox answers.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <string_view>

#include "export/PictureDownloads.h"
#include "net/FetchBytes.h"
#include "support/StageSetUp.h"

namespace tavelund::testing {

struct DownloadsAtOnce {
    DownloadsAtOnce(StageSetUp& worker, int atOnce) {
        worker.context.downloadThreads = &threads;
        worker.context.picturesAtOnce = atOnce;
        worker.context.fetchPicture = [this, &worker, atOnce](std::string_view address) {
            const int now = ++inFlight;
            {
                std::unique_lock lock(mutex);
                mostAtOnce = std::max(mostAtOnce, now);
                changed.notify_all();
                // A stop ends the hold too, as it ends a download.
                if (++begun <= atOnce) {
                    changed.wait_for(lock, worker.cancel.stopToken(), std::chrono::seconds(2),
                                     [this, atOnce] { return inFlight >= atOnce; });
                }
            }
            Result<std::string> bytes = fetchBytes(worker.transfers, address, &worker.cancel);
            --inFlight;
            return bytes;
        };
    }

    std::atomic<int> inFlight{0};
    std::mutex mutex;
    std::condition_variable_any changed;
    int mostAtOnce = 0;  // under `mutex`
    int begun = 0;
    DownloadThreads threads{8};  // last: it ends first, running what was handed to it
};

}  // namespace tavelund::testing
