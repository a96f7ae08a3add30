#pragma once
// What the engine asks of a front end (the desktop program, the command line, a test): the
// operation log it writes into, the options it reads, and the observer an export job reports to.
// (The item list, the fourth, is in ItemList.h.)

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "settings/ExportOptions.h"
#include "text/Result.h"

namespace tavelund {

// The operation log: append-only lines that every thread of the engine writes into.
class OperationLog {
public:
    virtual ~OperationLog() = default;

    // Appends one whole line (GBK, ending in CRLF). Called from any thread; lines are shown in
    // call order and never mixed.
    virtual void append(std::string line) = 0;

    // Appends the time text T followed by `message`, which carries its own spacing and CRLF.
    void write(std::string_view message);
};

// Where the export reads its settings: at the moment a value is needed, never once per job.
class OptionsSource {
public:
    virtual ~OptionsSource() = default;
    virtual ExportOptions exportOptions() const = 0;
};

// A thread-safe copy that a front end refreshes whenever a setting changes, so worker threads
// never touch the front end's controls.
class OptionsSnapshot : public OptionsSource {
public:
    explicit OptionsSnapshot(ExportOptions options = {}) : options_(std::move(options)) {}

    ExportOptions exportOptions() const override {
        std::lock_guard lock(mutex_);
        return options_;
    }
    void set(ExportOptions options) {
        std::lock_guard lock(mutex_);
        options_ = std::move(options);
    }

private:
    mutable std::mutex mutex_;
    ExportOptions options_;
};

// The enabled states of "生成数据包", "暂停" and "停止", and whether "暂停" reads "继续".
struct JobControls {
    bool startEnabled = true;
    bool pauseEnabled = false;
    bool stopEnabled = false;
    bool pauseShowsContinue = false;

    friend bool operator==(const JobControls&, const JobControls&) = default;
};

struct JobTotals {
    int rowCount = 0;
    int successCount = 0;    // lines in the package, those a resumed job carried on from included
    int failureCount = 0;    // rows of the list that gave no line
    int picturesFailed = 0;  // of the items in the package: pictures it goes without
    // The package file written, or why not; not written until the job ends.
    Status package = Failure{"the job has not ended"};
    int packageFindings = 0;          // what the check of the written package found wrong
    std::filesystem::path retryList;  // the failed rows as a list file; empty when none
    std::string firstFailure{};       // why the first row that failed did (UTF-8); empty when none
    // The items (lines) of the written package the check found a problem with, and every
    // finding as a line "第 N 行（宝贝 ID）：what", then the summary by kind (GBK).
    int itemsWithFindings = 0;
    std::vector<std::string> findings{};

    friend bool operator==(const JobTotals& a, const JobTotals& b) {
        return a.rowCount == b.rowCount && a.successCount == b.successCount &&
               a.failureCount == b.failureCount && a.picturesFailed == b.picturesFailed &&
               a.package.ok() == b.package.ok() && a.package.reason() == b.package.reason() &&
               a.packageFindings == b.packageFindings && a.retryList == b.retryList &&
               a.firstFailure == b.firstFailure && a.itemsWithFindings == b.itemsWithFindings &&
               a.findings == b.findings;
    }
};

// Both calls may come from a worker thread; an implementation hands them to its own thread and
// returns without waiting for it.
class JobObserver {
public:
    virtual ~JobObserver() = default;
    virtual void jobControlsChanged(const JobControls& controls) = 0;
    // The job ended normally: the package file has been written (or its failure logged).
    virtual void jobCompleted(const JobTotals& totals) = 0;
    // A worker is done with item `itemNumber` of `rowCount` (whether it gave a line or not), for
    // a front end that shows progress; one call per item of the job.
    virtual void itemFinished(int /*itemNumber*/, int /*rowCount*/) {}
};

}  // namespace tavelund
