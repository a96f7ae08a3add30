#pragma once
// A process id that no process has now, as a killed program's files name it.

#include <sys/wait.h>
#include <unistd.h>

namespace tavelund::testing {

// A child's, once it has ended (an id is not given out again at once).
inline pid_t deadProcess() {
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(0);
    }
    waitpid(pid, nullptr, 0);
    return pid;
}

}  // namespace tavelund::testing
