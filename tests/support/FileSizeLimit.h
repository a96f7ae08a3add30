#pragma once
// A full disk for the length of a scope: this process may write no file beyond `bytes` (the
// kernel answers EFBIG, as it answers ENOSPC on a full disk). Unlike a folder's write bits it
// binds root too, who runs CI. Child processes started meanwhile inherit it.

#include <sys/resource.h>

#include <csignal>
#include <cstddef>

namespace tavelund::testing {

class FileSizeLimit {
public:
    explicit FileSizeLimit(std::size_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Without this the kernel ends the process at the first write past the limit.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

}  // namespace tavelund::testing
