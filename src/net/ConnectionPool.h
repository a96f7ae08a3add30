#pragma once
// The connections the calls through one Transfers keep open for the calls after them. A call
// borrows a libcurl multi handle, whose connection cache holds what earlier calls left open, runs
// its own fresh easy handle in it and gives it back; so each call still builds its whole request,
// and only the socket may be an earlier one. A handle serves one call at a time, as a worker
// does: libcurl's connection cache cannot be shared between threads (its known bug 11.11), while
// name look-ups and TLS sessions can, and are shared by all the calls of the pool.
//
// Bounded: at most kConnectionsPerHandle connections in a handle, at most kIdleHandles handles
// kept between calls, and a connection unused for kIdleSeconds is closed: libcurl does not reuse
// it, and a handle unused that long is closed with its connections when the next call borrows.
// kConnectionsPerHandle holds an export worker's pictures downloaded side by side (four by default,
// through one handle) and its gateway call's connection beside them; kIdleHandles covers the five
// workers and whatever else calls at the same time. A connection closed to make room, or with a
// handle given back beyond kIdleHandles, lingers in TIME_WAIT.

#include <curl/curl.h>

#include <array>
#include <chrono>
#include <mutex>
#include <vector>

namespace tavelund {

// Once per process, before libcurl's first handle; false when libcurl cannot work at all.
bool initialiseCurl();

class ConnectionPool {
public:
    static constexpr long kConnectionsPerHandle = 8;
    static constexpr std::size_t kIdleHandles = 32;
    static constexpr long kIdleSeconds = 20;

    ConnectionPool();
    ~ConnectionPool();
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    // A multi handle for one call; it goes back to the pool when the lease ends.
    class Lease {
    public:
        Lease(ConnectionPool& pool, CURLM* multi) : pool_(pool), multi_(multi) {}
        ~Lease() { pool_.giveBack(multi_); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        CURLM* multi() const { return multi_; }  // null when libcurl could not make one

    private:
        ConnectionPool& pool_;
        CURLM* multi_;
    };

    Lease borrow();
    // Name look-ups and TLS sessions, for CURLOPT_SHARE; null when libcurl could not make it.
    CURLSH* share() const { return share_; }

private:
    using Clock = std::chrono::steady_clock;
    struct Idle {
        CURLM* multi;
        Clock::time_point since;
    };

    void giveBack(CURLM* multi);
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self);
    static void unlock(CURL*, curl_lock_data data, void* self);

    CURLSH* share_ = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> shareLocks_;
    std::mutex mutex_;
    std::vector<Idle> idle_;  // the one given back last at the end
};

}  // namespace tavelund
