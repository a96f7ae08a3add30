#include "export/PictureWriter.h"

#include "text/Encoding.h"

namespace tavelund {

PictureWriter::PictureWriter() : thread_([this](std::stop_token stop) { run(stop); }) {}

std::future<Status> PictureWriter::post(std::function<Status()> write) {
    std::packaged_task<Status()> task(std::move(write));
    std::future<Status> written = task.get_future();
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
    }
    changed_.notify_all();
    return written;
}

void PictureWriter::drain() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

void PictureWriter::run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    // After a stop the wait still reports what is queued, which is written first.
    while (changed_.wait(lock, stop, [this] { return !queue_.empty(); })) {
        std::packaged_task<Status()> task = std::move(queue_.front());
        queue_.pop_front();
        writing_ = true;
        lock.unlock();
        task();
        lock.lock();
        writing_ = false;
        changed_.notify_all();
    }
}

void PendingWrites::add(std::string_view what, std::filesystem::path file,
                        std::future<Status> written) {
    pending_.push_back({what, std::move(file), std::move(written)});
}

Status PendingWrites::wait() {
    Status outcome;
    for (Pending& pending : pending_) {
        const Status status = pending.written.get();
        if (outcome && !status) {
            outcome = Failure{std::string(pending.what) + " " + pathUtf8(pending.file) +
                              " could not be written: " + status.reason()};
        }
    }
    pending_.clear();
    return outcome;
}

}  // namespace tavelund
