/*
 * Writes a finished collection to the history at once, but gathers exported lines in memory until
 * their job ends. For an export the order is exportStarting(), lineExported() from the workers,
 * then exportEnded(). One mutex guards the database, the package path and the lines.
 */
#include "shell/ShopHistoryRecorder.h"

#include "text/Encoding.h"
#include "text/SystemTexts.h"

namespace tavelund {

ShopHistoryRecorder::ShopHistoryRecorder(std::filesystem::path file, OperationLog& log)
    : file_(std::move(file)), log_(log) {
    Result<HistoryDatabase> opened = HistoryDatabase::open(file_);
    if (!opened) {
        // Logged once, here: history_ stays empty and record() then returns without a word.
        log_.write(systemText(Text::HistoryNotRecorded, utf8ToGbk(opened.reason())));
        return;
    }
    history_.emplace(std::move(*opened));
}

// The callers already hold mutex_, which is not recursive, so locking it here would hang. A failed
// write is logged, and later writes are still tried.
void ShopHistoryRecorder::record(const std::function<Status(HistoryDatabase&)>& write) {
    if (!history_) {
        return;
    }
    if (const Status written = write(*history_); !written) {
        log_.write(systemText(Text::HistoryNotRecorded, utf8ToGbk(written.reason())));
    }
}

void ShopHistoryRecorder::collectionEnded(CollectedShop collected) {
    collected.time = secondsNow();
    std::lock_guard lock(mutex_);
    record([&](HistoryDatabase& history) { return history.recordCollection(collected); });
}

void ShopHistoryRecorder::lineExported(ExportedLine line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
}

void ShopHistoryRecorder::exportStarting(std::filesystem::path package) {
    std::lock_guard lock(mutex_);
    package_ = std::move(package);
    // A job that did not reach exportEnded() may have left lines, which would otherwise be
    // recorded under this package.
    lines_.clear();
}

void ShopHistoryRecorder::exportEnded() {
    std::lock_guard lock(mutex_);
    std::error_code error;
    // With the error code, a missing or unreadable path yields false instead of an exception.
    if (!lines_.empty() && std::filesystem::is_regular_file(package_, error)) {
        record([&](HistoryDatabase& history) {
            return history.recordExport(package_, secondsNow(), lines_);
        });
    }
    lines_.clear();
}

}  // namespace tavelund
