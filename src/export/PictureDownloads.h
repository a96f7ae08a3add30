#pragma once
// An item's pictures downloaded side by side. Each picture depends only on the gateway's answer,
// so up to K of an item's pictures are on their way at once, on the job's download threads (their
// number bounds the whole job's), each through the worker's own picture download and so over the
// job's kept connections. The stage still takes them one by one in their order: its log lines,
// names and entries are those of one download after another, and no more than K downloads of an
// item are on their way, or held, at a time (one the stage makes itself at a picture's turn
// included).

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "export/ItemStages.h"
#include "text/Result.h"

namespace tavelund {

// The job's threads for downloads started ahead of their turn. None when the job downloads one
// picture at a time.
class DownloadThreads {
public:
    explicit DownloadThreads(int count);
    // Runs whatever was handed over, then ends.
    ~DownloadThreads();
    DownloadThreads(const DownloadThreads&) = delete;
    DownloadThreads& operator=(const DownloadThreads&) = delete;

    // Runs `task` on the first thread that is free.
    void post(std::function<void()> task);

private:
    void run(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::jthread> threads_;  // last: they end before the queue goes
};

// How a stage downloads one picture, on whichever thread runs it.
using PictureDownload = Result<std::string> (*)(const WorkerContext& context,
                                                const std::string& address);

// The picture at `address`, asked for once more when the first download fails (not after a stop,
// and after the pause point between the two).
Result<std::string> downloadedTwice(const WorkerContext& context, const std::string& address);
// The picture at `address`, asked for once.
Result<std::string> downloadedOnce(const WorkerContext& context, const std::string& address);

// One item's pictures, taken in order. Without download threads, or at one picture at a time, a
// picture is downloaded as it is taken, on the worker's thread, exactly as before.
class PicturesAhead {
public:
    PicturesAhead(const WorkerContext& context, std::vector<std::string> addresses,
                  PictureDownload download);
    // Waits for the downloads still running; a stop ends them at once.
    ~PicturesAhead();
    PicturesAhead(const PicturesAhead&) = delete;
    PicturesAhead& operator=(const PicturesAhead&) = delete;

    // The bytes of picture `index` (in the order of the addresses), or why there are none; each
    // index is taken once, in order, and an index may be passed over. The download that takes
    // the place of a picture taken starts at the next take, so that one the stage makes in
    // between keeps within the bound.
    Result<std::string> take(std::size_t index);

private:
    void start(std::size_t index);

    const WorkerContext& context_;
    const std::vector<std::string> addresses_;
    const PictureDownload download_;
    std::vector<std::future<Result<std::string>>> downloads_;
    std::size_t started_ = 0;
    std::size_t freed_ = 0;  // places of pictures taken, for downloads not yet started
};

}  // namespace tavelund
