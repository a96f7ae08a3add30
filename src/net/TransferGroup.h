#pragma once
// Transfers that run at once on the calling thread, through one multi handle borrowed from the
// kept connections: each is begun at once, and while one is waited for the others go on, with no
// thread handing anything over. A transfer alone is a group of one.

#include <curl/curl.h>

#include <map>
#include <stop_token>
#include <string>

#include "net/CancelToken.h"
#include "net/ConnectionPool.h"
#include "text/Result.h"

namespace tavelund {

class CurlTransfer;

class TransferGroup {
public:
    // A cancel of `cancel` wakes a wait at once and ends every transfer of the group.
    TransferGroup(ConnectionPool& pool, const CancelToken* cancel);
    // Ends every transfer still running, leaving its connection closed, never half-read in the
    // pool.
    ~TransferGroup();
    TransferGroup(const TransferGroup&) = delete;
    TransferGroup& operator=(const TransferGroup&) = delete;

    // Sends `transfer`'s request; it must outlive the group or its end.
    void begin(CurlTransfer& transfer);
    // Runs the group until `transfer` (begun here) has its answer, redirects followed: what
    // CurlTransfer::perform returns.
    Result<std::string> end(CurlTransfer& transfer);

private:
    struct Wake {
        CURLM* multi;
        void operator()() const;
    };

    void runOnce();
    void finish(CURL* easy, CURLcode result);

    ConnectionPool::Lease lease_;
    const CancelToken* cancel_;
    // Runs on the cancelling thread; curl_multi_wakeup may be called from any thread.
    std::stop_callback<Wake> wake_;
    std::map<CURL*, CurlTransfer*> running_;
    std::map<CurlTransfer*, Result<std::string>> ended_;
};

}  // namespace tavelund
