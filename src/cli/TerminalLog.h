#pragma once
// The operation log of the command line: every line goes to standard output in UTF-8 as it comes,
// and nothing else is written there.

#include <mutex>

#include "core/OperationLog.h"

namespace tavelund::cli {

class TerminalLog : public OperationLog {
public:
    void append(std::string line) override;

private:
    std::mutex mutex_;  // whole lines, never mixed
};

}  // namespace tavelund::cli
