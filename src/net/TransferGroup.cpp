#include "net/TransferGroup.h"

#include "net/CurlTransfer.h"

namespace tavelund {
namespace {

// The longest a group waits for the network in one go; libcurl's own timers and a cancel
// (which wakes the wait) end it sooner.
constexpr int kLongestWaitMilliseconds = 1000;

}  // namespace

void TransferGroup::Wake::operator()() const {
    if (multi != nullptr) {
        curl_multi_wakeup(multi);
    }
}

TransferGroup::TransferGroup(ConnectionPool& pool, const CancelToken* cancel)
    : lease_(pool.borrow()),
      cancel_(cancel),
      wake_(cancel != nullptr ? cancel->stopToken() : std::stop_token(), Wake{lease_.multi()}) {}

TransferGroup::~TransferGroup() {
    for (const auto& [easy, transfer] : running_) {
        curl_multi_remove_handle(lease_.multi(), easy);
    }
}

void TransferGroup::begin(CurlTransfer& transfer) {
    if (const Status sent = transfer.start(lease_.multi()); !sent) {
        ended_.insert_or_assign(&transfer, Failure{sent.reason()});
        return;
    }
    running_[transfer.handle()] = &transfer;
}

Result<std::string> TransferGroup::end(CurlTransfer& transfer) {
    if (!ended_.contains(&transfer) && !running_.contains(transfer.handle())) {
        return Failure{"the transfer was not begun"};
    }
    for (;;) {
        if (const auto ended = ended_.find(&transfer); ended != ended_.end()) {
            Result<std::string> answer = std::move(ended->second);
            ended_.erase(ended);
            return answer;
        }
        // What is left running ends with the group.
        if (cancel_ != nullptr && cancel_->cancelled()) {
            return Failure{"stopped"};
        }
        runOnce();
    }
}

// Moves every transfer on as far as the network lets it, then waits for more when none ended.
void TransferGroup::runOnce() {
    CURLM* multi = lease_.multi();
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
        while (!running_.empty()) {
            finish(running_.begin()->first, CURLE_FAILED_INIT);
        }
        return;
    }
    bool ended = false;
    int queued = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg == CURLMSG_DONE) {
            // The message lives only until its handle leaves the multi handle.
            finish(message->easy_handle, message->data.result);
            ended = true;
        }
    }
    if (!ended && running != 0) {
        curl_multi_poll(multi, nullptr, 0, kLongestWaitMilliseconds, nullptr);
    }
}

// A request of `easy`'s transfer ended: its answer, or the next request of its redirect chain.
void TransferGroup::finish(CURL* easy, CURLcode result) {
    const auto found = running_.find(easy);
    if (found == running_.end()) {
        return;
    }
    CurlTransfer& transfer = *found->second;
    running_.erase(found);
    std::optional<Result<std::string>> answer = transfer.ended(lease_.multi(), result, cancel_);
    if (answer) {
        ended_.insert_or_assign(&transfer, std::move(*answer));
    } else {
        running_[easy] = &transfer;
    }
}

}  // namespace tavelund
