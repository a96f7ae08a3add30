#pragma once
// A stage's pictures downloaded side by side in a burst, watched: the most downloads begun and not
// yet ended at once, and how many are so now (a burst's downloads left when it goes end with it).

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>

#include "export/PictureDownloads.h"
#include "net/FetchBytes.h"
#include "support/StageSetUp.h"

namespace tavelund::testing {

struct DownloadsAtOnce {
    DownloadsAtOnce(StageSetUp& worker, int atOnce) {
        worker.context.picturesAtOnce = atOnce;
        worker.context.pictureBurst = [this, &worker] {
            return std::make_unique<Watched>(*this, worker.transfers, &worker.cancel);
        };
    }

    class Watched : public FetchBurst {
    public:
        Watched(DownloadsAtOnce& watch, const Transfers& transfers, const CancelToken* cancel)
            : FetchBurst(transfers, cancel), watch_(watch) {}
        ~Watched() override { watch_.changeBy(-static_cast<int>(running_.size())); }

        std::size_t begin(std::string_view address) override {
            const std::size_t number = FetchBurst::begin(address);
            running_.insert(number);
            watch_.changeBy(1);
            return number;
        }
        Result<std::string> end(std::size_t number) override {
            Result<std::string> bytes = FetchBurst::end(number);
            running_.erase(number);
            watch_.changeBy(-1);
            return bytes;
        }

    private:
        DownloadsAtOnce& watch_;
        std::set<std::size_t> running_;
    };

    void changeBy(int begun) {
        {
            std::lock_guard lock(mutex);
            inFlight += begun;
            mostAtOnce = std::max(mostAtOnce, inFlight);
        }
        changed.notify_all();
    }

    std::mutex mutex;
    std::condition_variable changed;
    int inFlight = 0;  // under `mutex`
    int mostAtOnce = 0;
};

}  // namespace tavelund::testing
