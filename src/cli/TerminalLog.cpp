/*
 * Converts each GBK log line to UTF-8 and writes it, adding no newline, flushed under a lock.
 */
#include "cli/TerminalLog.h"

#include <cstdio>

#include "text/Encoding.h"

namespace tavelund::cli {

void TerminalLog::append(std::string line) {
    const std::string utf8 = gbkToUtf8(line);
    std::lock_guard lock(mutex_);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
}

}  // namespace tavelund::cli
