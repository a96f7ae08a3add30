#pragma once
// An export job: five workers turn the rows of the item list into the lines of one data
// package; the worker that finishes last writes the package file.

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "api/CredentialList.h"
#include "core/ItemList.h"
#include "core/JobObserver.h"
#include "core/OperationLog.h"
#include "core/OptionsSource.h"
#include "export/ItemStages.h"
#include "export/JobControl.h"
#include "export/PackageWriter.h"
#include "text/UserMessage.h"

namespace tavelund {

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
};

class ExportJob {
public:
    static constexpr int kWorkerCount = 5;

    explicit ExportJob(ExportJobSetup setup) : setup_(setup) {}
    // A running job is stopped; its workers end before the job is gone.
    ~ExportJob();
    ExportJob(const ExportJob&) = delete;
    ExportJob& operator=(const ExportJob&) = delete;

    // The save path as the front end shows it, set on every change. A job refuses to start
    // while it is empty; the package file goes where it points when the job ends.
    void setSavePath(std::string path);
    std::string savePath() const;

    // "生成数据包": resets the counters and starts the workers. Returns the message to show
    // when the job cannot start; an empty list starts nothing without a word, and so does a
    // press while a job runs.
    std::optional<UserMessage> start();
    // "暂停" / "继续": requests a pause or withdraws it, as the button's caption says.
    void pauseOrContinue();
    // "停止": ends every worker at its next pause point and waits for them; nothing is written
    // and no completion is reported. The counters and the body keep their values.
    void stop();

    // The next row's 1-based item number, or none when every row is taken. Each row is handed
    // out exactly once, whichever workers ask.
    std::optional<int> claimRow();
    // Appends one finished item's line to the package body and counts it as a success.
    void appendLine(const std::string& line);

    int rowCount() const { return rowCount_; }
    int nextRow() const { return nextRow_.load(); }
    int finishedWorkers() const { return finishedWorkers_.load(); }
    int successCount() const;
    int failureCount() const { return failureCount_.load(); }
    std::string packageBody() const;
    int packageVersion() const { return packageVersion_; }

private:
    friend class ExportWorker;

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

    // Written by start only, before the workers exist.
    int rowCount_ = 0;
    int packageVersion_ = 0;
    std::atomic<int> nextRow_{0};
    std::atomic<int> finishedWorkers_{0};
    std::atomic<int> failureCount_{0};

    mutable std::mutex bodyMutex_;  // the body and the success count change together
    std::string packageBody_;
    int successCount_ = 0;

    mutable std::mutex savePathMutex_;
    std::string savePath_;

    std::mutex controlsMutex_;
    bool running_ = false;
    bool pauseShowsContinue_ = false;

    std::mutex commandMutex_;  // start, pause, stop and the end of the job's life, one at a time
    std::vector<std::thread> workers_;
};

}  // namespace tavelund
