#pragma once
// The package's picture files are written on a thread of their own, in the order they are handed
// over, so that a worker downloads its next picture while the disk takes the last one: creating
// a file costs about as much time as a request on a kept connection. An item still counts only
// once its files are written; its worker waits for them before the item's line, and writes
// itself those the thread has not begun: it would only wait, behind other workers' files, for
// the thread to wake and for its own wake-up after.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "text/Result.h"

namespace tavelund {

class PictureWriter {
    struct Write;

public:
    // A write handed over.
    class Written {
    public:
        // Its outcome: written here when the writing thread has not begun it, else once that
        // thread has. Called once.
        Status wait();

    private:
        friend class PictureWriter;
        Written(PictureWriter& writer, std::shared_ptr<Write> write)
            : writer_(&writer), write_(std::move(write)) {}

        PictureWriter* writer_;
        std::shared_ptr<Write> write_;
    };

    PictureWriter();
    // Writes whatever was handed over, and waits for the writes its waiters took on, then ends.
    ~PictureWriter();
    PictureWriter(const PictureWriter&) = delete;
    PictureWriter& operator=(const PictureWriter&) = delete;

    // Runs `write` on the writing thread after everything handed over before it, unless its
    // waiter gets to it first.
    Written post(std::function<Status()> write);
    // Returns once everything handed over so far has been written.
    void drain();

private:
    struct Write {
        std::function<Status()> run;
        std::atomic<bool> taken{false};  // by the writing thread or the waiter, whichever first
        std::promise<Status> outcome;    // set when the writing thread wrote it
        std::future<Status> told = outcome.get_future();
    };

    void run(std::stop_token stop);
    void finished();

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<std::shared_ptr<Write>> queue_;
    int unfinished_ = 0;   // handed over and not yet written, by whichever thread
    std::jthread thread_;  // last: it ends before the queue goes
};

// One item's picture files on their way to disk.
class PendingWrites {
public:
    // `what` and `file` name the file in a failure ("the picture", "/path/name.tbi"); the text
    // is made only then, off the downloads' path.
    void add(std::string_view what, std::filesystem::path file, PictureWriter::Written written);
    // Waits for every file added (writing those not yet begun); fails, naming the first file
    // that could not be written. Nothing is pending afterwards.
    Status wait();

private:
    struct Pending {
        std::string_view what;
        std::filesystem::path file;
        PictureWriter::Written written;
    };
    std::vector<Pending> pending_;
};

}  // namespace tavelund
