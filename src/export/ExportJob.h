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
#include "export/ExportJournal.h"
#include "export/ItemStages.h"
#include "export/JobControl.h"
#include "export/PackageWriter.h"
#include "export/WorkerJob.h"
#include "net/Transfers.h"
#include "text/Result.h"

namespace tavelund {

// What a job works with. Everything referred to must outlive the job.
struct ExportJobSetup {
    ItemList& items;
    OperationLog& log;
    const OptionsSource& options;
    JobObserver& observer;
    ItemStagesFactory& stages;
    PackageWriter& packageWriter;
    // The application credentials the workers sign with, as they stand when a job starts (the
    // job signs with its own copy); without any, no job starts.
    const CredentialList& credentials;
    TransferLimits limits = {};  // of every download the job makes
};

// What a press of "生成数据包" did when it did not fail.
enum class JobStart {
    Started,
    NothingToDo,
    InterruptedExport,  // a fresh start found an earlier export of the package; ask how to go on
    PackageComplete,    // a resume found the package's export finished: nothing to do
};

class ExportJob : private WorkerJob {
public:
    static constexpr int kWorkerCount = 5;

    explicit ExportJob(ExportJobSetup setup);
    // A running job is stopped; its workers end before the job is gone.
    ~ExportJob();
    ExportJob(const ExportJob&) = delete;
    ExportJob& operator=(const ExportJob&) = delete;

    // The save path as the front end shows it, set on every change. A job takes it once, as it
    // starts: its package file, picture folder, journal and retry list all come from that one
    // path, whatever the front end shows later.
    void setSavePath(std::filesystem::path path);
    std::filesystem::path savePath() const;

    // "生成数据包": resets the counters and starts the workers. An empty list, or a press while
    // a job runs, does nothing. Fails with the message to show (UTF-8, under the title "提示")
    // when the job cannot start: no save path, a save path that names no ".csv" file
    // (checkSavePath), no credential, an import folder that is no Windows folder
    // (importFolderOf), or a package folder that cannot be made or written (found before
    // anything is downloaded). The save path, the credentials, the package version and the
    // import folder are taken as the job starts and hold for all its items. A resumed job leaves
    // out the rows whose items the journal holds, one row per finished item of the same id; a
    // resume that finds no journal beside the package file starts nothing
    // (JobStart::PackageComplete).
    Result<JobStart> start(StartMode mode = StartMode::Fresh);
    // "暂停" / "继续": requests a pause or withdraws it, as the button's caption says.
    void pauseOrContinue();
    // "停止": ends every worker at its next pause point and waits for them; nothing is written
    // and no completion is reported, and the log says the job was stopped. The counters and the
    // body keep their values; the package is let go (PackageWriter::release), its journal kept
    // for a resume.
    void stop();

    // How many rows the job that started last had to do: all of them, or for a resumed job
    // those the journal did not hold.
    int rowsToDo() const { return static_cast<int>(rowsToDo_.size()); }

private:
    // What the workers see of the job.
    std::unique_ptr<ItemStages> createStages(WorkerContext& context) override;
    std::optional<int> claimRow() override;
    bool rowsLeft() const override;
    ItemListRow row(int itemNumber) const override;
    Status appendLine(int itemNumber, const std::string& itemId, const std::string& line,
                      int lostPictures) override;
    void countFailure(int itemNumber, const Status& why) override;
    void itemFinished(int itemNumber) override;
    int successCount() const override;
    int failureCount() const override;
    bool leaveLoop() override;
    void complete() override;

    // The items whose journal records a failed sync may have lost count as failed, and their
    // lines leave the body: a resume must not take them for done unless the journal has them.
    // Called with `bodyMutex_` held.
    void failUnjournalled(const JournalEnd& journalled);
    // The rows to do: the list's, less those whose items `done` holds.
    void planRows(const std::vector<JournalItem>& done);
    // What the stages of worker `workerNumber` see of it and of the job.
    WorkerContext workerContext(int workerNumber);
    // WorkerContext::endJob: the first call logs `line` and fails every row not yet begun.
    void endForAll(const std::string& line);
    // For a package made for another machine: where its file and folder go there.
    void logCopyForImport();

    void requestStopAndJoin();
    // Publishes the button states; `running_` and the caption change under the same lock.
    void publishControls(bool running);

    ExportJobSetup setup_;
    JobControl control_;
    Transfers transfers_;

    // Written by start only, before the workers exist.
    int rowCount_ = 0;
    PackageForm form_;
    std::filesystem::path jobPath_;  // the package file
    CredentialList credentials_;
    std::vector<int> rowsToDo_;  // item numbers, in list order
    std::atomic<std::size_t> nextRow_{0};
    std::atomic<bool> ended_{false};  // by endForAll
    std::atomic<int> finishedWorkers_{0};
    std::atomic<int> picturesFailed_{0};

    mutable std::mutex bodyMutex_;  // the body, the counts and the failed rows change together
    std::string packageBody_;
    // The lines this run appended, in the order the journal recorded them: where each starts in
    // the body, and its item number.
    struct AppendedLine {
        std::size_t offset;
        int itemNumber;
    };
    std::vector<AppendedLine> appended_;
    int successCount_ = 0;
    std::vector<int> failedRows_;
    std::string firstFailure_;  // why the first of them failed

    mutable std::mutex savePathMutex_;
    std::filesystem::path savePath_;

    std::mutex controlsMutex_;
    bool running_ = false;
    bool pauseShowsContinue_ = false;

    std::mutex commandMutex_;  // start, pause, stop and the end of the job's life, one at a time
    std::vector<std::jthread> workers_;
};

}  // namespace tavelund
