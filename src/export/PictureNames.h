#pragma once
// The names of the ".tbi" picture files of one job: md5Text(millisecondsText + title + itemId),
// never the same twice within the job.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>

namespace tavelund {

class PictureNames {
public:
    // Gives the millisecond text of the moment a name is drawn.
    using Clock = std::function<std::string()>;

    // The local clock's millisecondsText.
    PictureNames();
    explicit PictureNames(Clock clock) : clock_(std::move(clock)) {}

    // Forgets the names drawn so far; called when a job starts.
    void reset();

    // 32 lower-case hexadecimal characters. Two pictures named within one reading of the clock
    // (a coarse clock, a download that failed at once) would get the same name and one file would
    // overwrite the other, so a name already drawn in this job is drawn again with "#" and a
    // counter added to the hashed text. Called by all workers of a job at once.
    std::string next(std::string_view title, std::string_view itemId);

private:
    Clock clock_;
    std::mutex mutex_;
    std::unordered_set<std::string> used_;
};

}  // namespace tavelund
