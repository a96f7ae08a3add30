#include "export/PictureDownloads.h"

#include <memory>
#include <utility>

namespace tavelund {

DownloadThreads::DownloadThreads(int count) {
    for (int i = 0; i < count; ++i) {
        threads_.emplace_back([this](std::stop_token stop) { run(stop); });
    }
}

DownloadThreads::~DownloadThreads() {
    for (std::jthread& thread : threads_) {
        thread.request_stop();
    }
}

void DownloadThreads::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
    }
    changed_.notify_one();
}

void DownloadThreads::run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    // After a stop the wait still reports what is queued, which runs first.
    while (changed_.wait(lock, stop, [this] { return !queue_.empty(); })) {
        std::function<void()> task = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        task();
        lock.lock();
    }
}

Result<std::string> downloadedTwice(const WorkerContext& context, const std::string& address) {
    Result<std::string> bytes = context.fetchPicture(address);
    if (!bytes && !context.cancelToken.cancelled() && context.pausePoint()) {
        bytes = context.fetchPicture(address);
    }
    return bytes;
}

Result<std::string> downloadedOnce(const WorkerContext& context, const std::string& address) {
    return context.fetchPicture(address);
}

PicturesAhead::PicturesAhead(const WorkerContext& context, std::vector<std::string> addresses,
                             PictureDownload download)
    : context_(context),
      addresses_(std::move(addresses)),
      download_(download),
      downloads_(addresses_.size()) {
    if (context_.downloadThreads == nullptr || context_.picturesAtOnce <= 1) {
        return;
    }
    while (started_ < addresses_.size() &&
           started_ < static_cast<std::size_t>(context_.picturesAtOnce)) {
        start(started_);
    }
}

PicturesAhead::~PicturesAhead() {
    for (std::future<Result<std::string>>& download : downloads_) {
        if (download.valid()) {
            download.wait();
        }
    }
}

Result<std::string> PicturesAhead::take(std::size_t index) {
    for (; freed_ > 0 && started_ < addresses_.size(); --freed_) {
        start(started_);
    }
    if (!downloads_[index].valid()) {
        return download_(context_, addresses_[index]);
    }
    Result<std::string> bytes = downloads_[index].get();
    ++freed_;
    return bytes;
}

void PicturesAhead::start(std::size_t index) {
    auto download = std::make_shared<std::packaged_task<Result<std::string>()>>(
        [this, index]() -> Result<std::string> {
            // A pause holds a download that has not begun; a stop ends it before it begins.
            if (!context_.pausePoint()) {
                return Failure{"stopped"};
            }
            return download_(context_, addresses_[index]);
        });
    downloads_[index] = download->get_future();
    ++started_;
    context_.downloadThreads->post([download] { (*download)(); });
}

}  // namespace tavelund
