#pragma once
// The package's picture files are written on a thread of their own, in the order they are handed
// over, so that a worker downloads its next picture while the disk takes the last one: creating
// a file costs about as much time as a request on a kept connection. An item still counts only
// once its files are written; its worker waits for them before the item's line.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "text/Result.h"

namespace tavelund {

class PictureWriter {
public:
    PictureWriter();
    // Writes whatever was handed over, then ends.
    ~PictureWriter() = default;
    PictureWriter(const PictureWriter&) = delete;
    PictureWriter& operator=(const PictureWriter&) = delete;

    // Runs `write` on the writing thread after everything handed over before it.
    std::future<Status> post(std::function<Status()> write);
    // Returns once everything handed over so far has been written.
    void drain();

private:
    void run(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<std::packaged_task<Status()>> queue_;
    bool writing_ = false;
    std::jthread thread_;  // last: it ends before the queue goes
};

// One item's picture files on their way to disk.
class PendingWrites {
public:
    // `what` and `file` name the file in a failure ("the picture", "/path/name.tbi"); the text
    // is made only then, off the downloads' path.
    void add(std::string_view what, std::filesystem::path file, std::future<Status> written);
    // Waits for every file added; fails, naming the first file that could not be written.
    // Nothing is pending afterwards.
    Status wait();

private:
    struct Pending {
        std::string_view what;
        std::filesystem::path file;
        std::future<Status> written;
    };
    std::vector<Pending> pending_;
};

}  // namespace tavelund
