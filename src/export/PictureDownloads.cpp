/*
 * Keeps a window of downloads running in a burst while the caller takes the results in order.
 */
#include "export/PictureDownloads.h"

#include <utility>

namespace tavelund {

PicturesAhead::PicturesAhead(const WorkerContext& context, std::vector<std::string> addresses,
                             Tries tries)
    : context_(context),
      addresses_(std::move(addresses)),
      tries_(tries),
      begun_(addresses_.size()) {
    if (!context_.pictureBurst || context_.picturesAtOnce <= 1 || addresses_.empty()) {
        return;
    }
    burst_ = context_.pictureBurst();
    while (started_ < addresses_.size() &&
           started_ < static_cast<std::size_t>(context_.picturesAtOnce)) {
        begin(started_);
    }
}

Result<std::string> PicturesAhead::take(std::size_t index) {
    // With five pictures and three at once, 0 to 2 begin at construction, and taking 1 first
    // begins 3 in the place of 0. Without a burst `freed_` stays 0, so begin() never meets a null
    // `burst_`.
    for (; freed_ > 0 && started_ < addresses_.size(); --freed_) {
        begin(started_);
    }
    const std::string& address = addresses_[index];
    if (!begun_[index]) {
        Result<std::string> bytes = context_.fetchPicture(address);
        return tryAgain(bytes) ? context_.fetchPicture(address) : std::move(bytes);
    }
    Result<std::string> bytes = burst_->end(*begun_[index]);
    ++freed_;
    // In the burst, so that the pictures ahead go on meanwhile.
    return tryAgain(bytes) ? burst_->end(burst_->begin(address)) : std::move(bytes);
}

void PicturesAhead::begin(std::size_t index) {
    begun_[index] = burst_->begin(addresses_[index]);
    ++started_;
}

bool PicturesAhead::tryAgain(const Result<std::string>& bytes) const {
    // The pause point comes last, so it is reached only when a second download is otherwise due.
    return !bytes && tries_ == Tries::Twice && !context_.cancelToken.cancelled() &&
           context_.pausePoint();
}

}  // namespace tavelund
