/*
 * Each write is held both by the queue and by its Written. Whichever of the writing thread and the
 * waiter flips `taken` first runs it; the other skips it or waits for the told outcome. Both sides
 * then call finished(), which lowers the count drain() waits on.
 */
#include "export/PictureWriter.h"

#include "text/Encoding.h"

namespace tavelund {

Status PictureWriter::Written::wait() {
    if (write_->taken.exchange(true)) {
        return write_->told.get();
    }
    Status status = write_->run();
    writer_->finished();
    return status;
}

PictureWriter::PictureWriter() : thread_([this](std::stop_token stop) { run(stop); }) {}

PictureWriter::~PictureWriter() {
    // A write its waiter took is no longer in the thread's hands, and that waiter still calls
    // finished() here, so joining the thread alone would not be enough.
    drain();
}

PictureWriter::Written PictureWriter::post(std::function<Status()> write) {
    auto handed = std::make_shared<Write>();
    handed->run = std::move(write);
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(handed);
        ++unfinished_;
    }
    changed_.notify_all();
    return Written(*this, std::move(handed));
}

void PictureWriter::drain() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return unfinished_ == 0; });
}

void PictureWriter::finished() {
    {
        std::lock_guard lock(mutex_);
        --unfinished_;
    }
    changed_.notify_all();
}

void PictureWriter::run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    // After a stop the wait still reports what is queued, which is written first.
    while (changed_.wait(lock, stop, [this] { return !queue_.empty(); })) {
        const std::shared_ptr<Write> write = std::move(queue_.front());
        queue_.pop_front();
        if (write->taken.exchange(true)) {
            continue;  // its waiter writes it
        }
        // Unlocked while the disk works, so that post() is not held up by it.
        lock.unlock();
        write->outcome.set_value(write->run());
        finished();
        lock.lock();
    }
}

void PendingWrites::add(std::string_view what, std::filesystem::path file,
                        PictureWriter::Written written) {
    pending_.push_back({what, std::move(file), std::move(written)});
}

Status PendingWrites::wait() {
    Status outcome;
    for (Pending& pending : pending_) {
        const Status status = pending.written.wait();
        // The rest are waited for even after a failure; the first reason is kept.
        if (outcome && !status) {
            outcome = Failure{std::string(pending.what) + " " + pathUtf8(pending.file) +
                              " could not be written: " + status.reason()};
        }
    }
    pending_.clear();
    return outcome;
}

}  // namespace tavelund
