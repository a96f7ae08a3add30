/*
 * Turns GBK log lines into UTF-8 and writes each under a mutex, so concurrent appends stay whole.
 */
#include "CliLog.h"

#include "text/Encoding.h"

namespace tavelund::cli {

void CliLog::append(std::string line) {
    if (line.ends_with("\r\n")) {
        line.resize(line.size() - 2);
    }
    const std::string text = gbkToUtf8(line);
    std::lock_guard lock(mutex_);
    out_ << text << std::endl;
}

}  // namespace tavelund::cli
