/*
 * Lends libcurl multi handles to calls and takes them back with their connections still open.
 * giveBack appends each handle with the current time, so idle_ runs from oldest to newest; borrow
 * relies on that order to drop the expired front and reuse the back. mutex_ guards idle_, while
 * shareLocks_ serve libcurl's callbacks on the share.
 */
#include "net/ConnectionPool.h"

#include <algorithm>

namespace tavelund {
namespace {

void closeAll(const std::vector<CURLM*>& multis) {
    for (CURLM* multi : multis) {
        curl_multi_cleanup(multi);
    }
}

}  // namespace

// The first result is kept, so a failure is not tried again.
bool initialiseCurl() {
    // Thread-safe as a function-local static.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return initialised;
}

ConnectionPool::ConnectionPool() {
    if (!initialiseCurl() || (share_ = curl_share_init()) == nullptr) {
        return;
    }
    curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &ConnectionPool::lock);
    curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &ConnectionPool::unlock);
    // libcurl keeps this pointer for its callbacks, so the pool must stay at one address while the
    // share exists.
    curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
}

// Only idle handles are closed here. Each lease must end before the pool, because its destructor
// calls giveBack.
ConnectionPool::~ConnectionPool() {
    // The connections go before the share whose sessions they were made with.
    for (const Idle& idle : idle_) {
        curl_multi_cleanup(idle.multi);
    }
    if (share_ != nullptr) {
        curl_share_cleanup(share_);
    }
}

ConnectionPool::Lease ConnectionPool::borrow() {
    std::vector<CURLM*> expired;
    CURLM* multi = nullptr;
    {
        std::lock_guard guard(mutex_);
        const auto oldest = Clock::now() - std::chrono::seconds(kIdleSeconds);
        // With idle times of 35, 21 and 4 seconds, the first two handles expire and the third is
        // lent out.
        const auto fresh = std::find_if(idle_.begin(), idle_.end(),
                                        [oldest](const Idle& idle) { return idle.since > oldest; });
        std::transform(idle_.begin(), fresh, std::back_inserter(expired),
                       [](const Idle& idle) { return idle.multi; });
        idle_.erase(idle_.begin(), fresh);
        if (!idle_.empty()) {
            multi = idle_.back().multi;
            idle_.pop_back();
        }
    }
    // Closing connections can take time, so it happens after the lock is released.
    closeAll(expired);
    if (multi == nullptr && initialiseCurl() && (multi = curl_multi_init()) != nullptr) {
        curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, kConnectionsPerHandle);
    }
    return Lease(*this, multi);
}

void ConnectionPool::giveBack(CURLM* multi) {
    if (multi == nullptr) {
        return;
    }
    {
        std::lock_guard guard(mutex_);
        if (idle_.size() < kIdleHandles) {
            // The time is read under the lock, which keeps idle_ in order.
            idle_.push_back({multi, Clock::now()});
            return;
        }
    }
    closeAll({multi});
}

void ConnectionPool::lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    // One mutex per kind of data lets look-ups and TLS sessions proceed side by side. The access
    // mode is ignored, so readers also exclude each other.
    static_cast<ConnectionPool*>(self)->shareLocks_.at(data).lock();
}

void ConnectionPool::unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<ConnectionPool*>(self)->shareLocks_.at(data).unlock();
}

}  // namespace tavelund
