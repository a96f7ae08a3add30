#pragma once
// An export job: five workers turn the rows of the item list into the lines of one data
// package; the worker that finishes last writes the package file.

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "api/CredentialList.h"
#include "core/FrontEnd.h"
#include "core/ItemList.h"
#include "export/ItemStages.h"
#include "export/JobControl.h"
#include "net/Transfers.h"
#include "text/Result.h"

namespace tavelund {

// Where a job puts its package: the folder for the pictures, made when the job starts, and the
// package file, written once when the job ends normally.
class PackageWriter {
public:
    virtual ~PackageWriter() = default;
    // Makes the package folder and makes sure the job can write what it will; a job that
    // cannot starts nothing.
    virtual Status prepare() = 0;
    // Writes the header of `packageVersion` and then `body` to `savePath`, and logs the result.
    virtual Status writeFile(const std::string& body, int packageVersion,
                             const std::filesystem::path& savePath) = 0;
};

// What a job works with. Everything referred to must outlive the job.
struct ExportJobSetup {
    ItemList& items;
    OperationLog& log;
    const OptionsSource& options;
    JobObserver& observer;
    ItemStagesFactory& stages;
    PackageWriter& packageWriter;
    // The application credentials the workers sign with; without any, no job starts.
    const CredentialList& credentials;
    TransferLimits limits = {};  // of every download the job makes
};

// What a press of "生成数据包" did when it did not fail.
enum class JobStart { Started, NothingToDo };

class ExportJob {
public:
    static constexpr int kWorkerCount = 5;

    explicit ExportJob(ExportJobSetup setup) : setup_(setup), transfers_(setup.limits) {}
    // A running job is stopped; its workers end before the job is gone.
    ~ExportJob();
    ExportJob(const ExportJob&) = delete;
    ExportJob& operator=(const ExportJob&) = delete;

    // The save path as the front end shows it, set on every change. A job refuses to start
    // while it is empty; the package file goes where it points when the job ends.
    void setSavePath(std::filesystem::path path);
    std::filesystem::path savePath() const;

    // "生成数据包": resets the counters and starts the workers. An empty list, or a press while
    // a job runs, does nothing. Fails with the message to show (UTF-8, under the title "提示")
    // when the job cannot start: no save path, no credential, or a package folder that cannot
    // be written (found before anything is downloaded).
    Result<JobStart> start();
    // "暂停" / "继续": requests a pause or withdraws it, as the button's caption says.
    void pauseOrContinue();
    // "停止": ends every worker at its next pause point and waits for them; nothing is written
    // and no completion is reported. The counters and the body keep their values.
    void stop();

private:
    friend class ExportWorker;

    // The next row's 1-based item number, or none when every row is taken. Each row is handed
    // out exactly once, whichever workers ask.
    std::optional<int> claimRow();
    // Appends one finished item's line to the package body and counts it as a success, with the
    // pictures it had to go without.
    void appendLine(const std::string& line, int lostPictures);
    int successCount() const;

    // Counts a worker out of its loop; true for the one worker that was the last.
    bool leaveLoop();
    // The end of a job that ran out of rows: failures counted, package written, completion
    // reported, controls back to idle.
    void settleFailures();
    void complete();

    void requestStopAndJoin();
    // Publishes the button states; `running_` and the caption change under the same lock.
    void publishControls(bool running);

    ExportJobSetup setup_;
    JobControl control_;
    Transfers transfers_;

    // Written by start only, before the workers exist.
    int rowCount_ = 0;
    int packageVersion_ = 0;
    std::atomic<int> nextRow_{0};
    std::atomic<int> finishedWorkers_{0};
    std::atomic<int> failureCount_{0};
    std::atomic<int> picturesFailed_{0};

    mutable std::mutex bodyMutex_;  // the body and the success count change together
    std::string packageBody_;
    int successCount_ = 0;

    mutable std::mutex savePathMutex_;
    std::filesystem::path savePath_;

    std::mutex controlsMutex_;
    bool running_ = false;
    bool pauseShowsContinue_ = false;

    std::mutex commandMutex_;  // start, pause, stop and the end of the job's life, one at a time
    std::vector<std::jthread> workers_;
};

}  // namespace tavelund
