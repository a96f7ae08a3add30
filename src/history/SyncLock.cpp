/*
 * Takes a file lock per shop without waiting and holds it through an open descriptor owned by the
 * SyncLock. Moving the object hands the descriptor on, and destroying it closes the descriptor,
 * which drops the lock. The lock file itself stays on disk for the next sync.
 */
#include "history/SyncLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "text/Encoding.h"
#include "text/Md5Text.h"
#include "text/SystemErrors.h"

namespace tavelund {

Result<SyncLock> SyncLock::take(const std::filesystem::path& historyFile,
                                const std::string& shopAddress) {
    std::filesystem::path file = historyFile;
    // The hash gives each address a short name without characters a file name cannot hold, such as
    // '/'.
    file += ".sync-" + shortMd5Text(shopAddress) + ".lock";
    // O_CLOEXEC keeps the descriptor out of programs started meanwhile, which would otherwise hold
    // the lock on after this sync ends.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return Failure{"the lock " + pathUtf8(file) + " cannot be made: " + systemErrorText(errno)};
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since close may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            return Failure{"another sync of " + gbkToUtf8(shopAddress) +
                           " is running now (it holds " + pathUtf8(file) +
                           "); run this one when it has ended"};
        }
        return Failure{"the lock " + pathUtf8(file) +
                       " cannot be taken: " + systemErrorText(error)};
    }
    return SyncLock(fd);
}

SyncLock::SyncLock(SyncLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

SyncLock::~SyncLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

}  // namespace tavelund
