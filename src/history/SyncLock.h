#pragma once
// One sync of a shop at a time: an exclusive lock on a file beside the history, named by the
// shop's address, held from the collection to the last write. The system drops it with the
// process, however that ends, so a dead sync never keeps a shop locked.

#include <filesystem>
#include <string>

#include "text/Result.h"

namespace tavelund {

class SyncLock {
public:
    // Takes the lock of `shopAddress` (GBK) for the history at `historyFile`; fails at once,
    // saying so, while another sync holds it, or when the lock file cannot be made.
    static Result<SyncLock> take(const std::filesystem::path& historyFile,
                                 const std::string& shopAddress);

    SyncLock(SyncLock&& other) noexcept;
    SyncLock& operator=(SyncLock&&) = delete;
    SyncLock(const SyncLock&) = delete;
    ~SyncLock();

private:
    explicit SyncLock(int fd) : fd_(fd) {}

    int fd_ = -1;
};

}  // namespace tavelund
