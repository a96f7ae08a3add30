#pragma once
// An operation log that keeps its lines for the test to read.

#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "core/OperationLog.h"
#include "text/Encoding.h"

namespace tavelund::testing {

class RecordingLog : public OperationLog {
public:
    void append(std::string line) override {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
    }

    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

    // The lines in UTF-8 with the leading time text T cut off, for comparing with readable text.
    std::vector<std::string> messages() const {
        static const std::regex timeText("^\\d+年\\d+月\\d+日(\\d+时(\\d+分(\\d+秒)?)?)?");
        std::vector<std::string> result;
        for (const std::string& line : lines()) {
            result.push_back(std::regex_replace(gbkToUtf8(line), timeText, "",
                                                std::regex_constants::format_first_only));
        }
        return result;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace tavelund::testing
