#include "shell/ProcessTuning.h"

#include <cstddef>  // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__linux__)
#include <sched.h>
#include <sys/types.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <string>
#endif

namespace tavelund {

MemoryTrimmer::MemoryTrimmer() {
    connect(&timer_, &QTimer::timeout, this, &trimProcessMemory);
}

void MemoryTrimmer::start() {
    timer_.start(kPeriodMs);
}

void trimProcessMemory() {
#if defined(__GLIBC__)
    // Returns the free pages of every heap arena; the result (whether any were released) does
    // not matter here.
    malloc_trim(0);
#endif
}

#if defined(__linux__)

bool bindToFirstProcessor() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        return false;
    }
    int first = 0;
    while (first < CPU_SETSIZE && !CPU_ISSET(first, &allowed)) {
        ++first;
    }
    if (first == CPU_SETSIZE) {
        return false;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);

    // Linux binds threads, not processes: every thread running now is bound (the calling one
    // among them), and threads made later inherit the binding of the thread that makes them.
    bool bound = sched_setaffinity(0, sizeof one, &one) == 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        const std::string name = task.path().filename().string();
        pid_t thread = 0;
        if (std::from_chars(name.data(), name.data() + name.size(), thread).ec == std::errc()) {
            // A thread that ended meanwhile needs no binding.
            const bool done = sched_setaffinity(thread, sizeof one, &one) == 0 || errno == ESRCH;
            bound = done && bound;
        }
    }
    return bound;
}

#else

bool bindToFirstProcessor() {
    return false;
}

#endif

}  // namespace tavelund
