#pragma once
// The desktop's operation log: whole lines from any thread wait here, in call order, until the
// log view takes them. It outlives the window, so a worker never writes into a widget.

#include <mutex>
#include <string>

#include "core/FrontEnd.h"

namespace tavelund {

class LogQueue : public OperationLog {
public:
    void append(std::string line) override {
        std::lock_guard lock(mutex_);
        pending_ += line;
    }

    // The lines appended since the last call, in call order.
    std::string takeAll() {
        std::lock_guard lock(mutex_);
        std::string lines;
        lines.swap(pending_);
        return lines;
    }

private:
    std::mutex mutex_;
    std::string pending_;  // GBK lines, each ending in CRLF
};

}  // namespace tavelund
