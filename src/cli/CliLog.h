#pragma once
// The operation log of tavelund-cli: every line goes to an output stream in UTF-8, whole, with
// its closing CR LF written as the platform's line end.

#include <mutex>
#include <ostream>

#include "core/OperationLog.h"

namespace tavelund::cli {

class CliLog : public OperationLog {
public:
    explicit CliLog(std::ostream& out) : out_(out) {}
    void append(std::string line) override;

private:
    std::mutex mutex_;
    std::ostream& out_;
};

}  // namespace tavelund::cli
