#pragma once
// An operation log that keeps its lines for the test to read.

#include <cctype>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/FrontEnd.h"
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
        std::vector<std::string> result;
        for (const std::string& line : lines()) {
            result.push_back(withoutTimeText(gbkToUtf8(line)));
        }
        return result;
    }

private:
    // Moves `pos` past a number followed by `unit`; false when they do not stand there.
    static bool skipNumberAnd(std::string_view text, std::size_t& pos, std::string_view unit) {
        std::size_t end = pos;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
            ++end;
        }
        if (end == pos || text.substr(end, unit.size()) != unit) {
            return false;
        }
        pos = end + unit.size();
        return true;
    }

    // "2013年9月24日" then as many of "10时", "5分", "3秒" as follow.
    static std::string withoutTimeText(std::string_view line) {
        std::size_t pos = 0;
        if (!skipNumberAnd(line, pos, "年") || !skipNumberAnd(line, pos, "月") ||
            !skipNumberAnd(line, pos, "日")) {
            return std::string(line);
        }
        for (std::string_view unit : {"时", "分", "秒"}) {
            if (!skipNumberAnd(line, pos, unit)) {
                break;
            }
        }
        return std::string(line.substr(pos));
    }

    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace tavelund::testing
