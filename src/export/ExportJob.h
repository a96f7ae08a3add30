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
#include "net/Transfers.h"
#include "text/Result.h"

namespace tavelund {

// What a job does with the journal an earlier export of the same package left (it was stopped,
// cut off, or lost items).
enum class StartMode {
    Fresh,    // none may be there: when one is, nothing starts and the front end asks
    Resume,   // carry on: keep the items it finished, do the others
    Restart,  // discard what it finished and start over
};

// What a package looks like as a job starts.
struct PackageStart {
    bool interrupted = false;  // a fresh start found an earlier export's journal; nothing began
    std::vector<JournalItem> doneItems;  // a resumed job's finished items
};

// What the end of a job left beside its package file.
struct PackageSettlement {
    std::size_t findings = 0;         // what the check of the written package found
    std::filesystem::path retryList;  // the list of the failed rows; empty when none
};

// Where a job puts its package: the folder for the pictures, made when the job starts, the
// journal of the items finished, and the package file, written once when the job ends normally.
class PackageWriter {
public:
    virtual ~PackageWriter() = default;
    // Makes the package folder, makes sure the job can write what it will (a job that cannot
    // starts nothing), and begins the journal as `mode` says, for lines of `form`.
    virtual Result<PackageStart> prepare(StartMode mode, const PackageForm& form) = 0;
    // Records a finished item before it counts; on disk a sync later.
    virtual Status recordLine(const std::string& itemId, const std::string& line) = 0;
    // Writes the header of `packageVersion` and then `body` to `savePath`, and logs the result.
    virtual Status writeFile(const std::string& body, int packageVersion,
                             const std::filesystem::path& savePath) = 0;
    // After the package file is written: removes the pictures the job wrote that no line
    // names, checks the package, lists `failedRows` for a retry and keeps the journal for it,
    // or, when none failed, deletes the journal.
    virtual PackageSettlement settle(const std::vector<ItemListRow>& failedRows) = 0;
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
enum class JobStart {
    Started,
    NothingToDo,
    InterruptedExport,  // a fresh start found an earlier export of the package; ask how to go on
};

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
    // when the job cannot start: no save path, no credential, an import folder that is no
    // Windows folder (importFolderOf), or a package folder that cannot be written (found before
    // anything is downloaded). The package version and the import folder are taken as the job
    // starts and hold for all its items. A resumed job leaves out the rows whose
    // items the journal holds, one row per finished item of the same id.
    Result<JobStart> start(StartMode mode = StartMode::Fresh);
    // "暂停" / "继续": requests a pause or withdraws it, as the button's caption says.
    void pauseOrContinue();
    // "停止": ends every worker at its next pause point and waits for them; nothing is written
    // and no completion is reported. The counters and the body keep their values.
    void stop();

    // How many rows the job that started last had to do: all of them, or for a resumed job
    // those the journal did not hold.
    int rowsToDo() const { return static_cast<int>(rowsToDo_.size()); }

private:
    friend class ExportWorker;

    // The next row's 1-based item number, or none when every row is taken. Each row to do is
    // handed out exactly once, whichever workers ask.
    std::optional<int> claimRow();
    bool rowsLeft() const;
    // Records one finished item's line and appends it to the package body, counting it as a
    // success with the pictures it had to go without; fails when it could not be recorded.
    Status appendLine(const std::string& itemId, const std::string& line, int lostPictures);
    void countFailure(int itemNumber);
    int successCount() const;
    // The rows to do: the list's, less those whose items `done` holds.
    void planRows(const std::vector<JournalItem>& done);

    // Counts a worker out of its loop; true for the one worker that was the last.
    bool leaveLoop();
    // The end of a job that ran out of rows: package written and settled, completion reported,
    // controls back to idle.
    void complete();
    // For a package made for another machine: where its file and folder go there.
    void logCopyForImport();
    int failureCount() const;

    void requestStopAndJoin();
    // Publishes the button states; `running_` and the caption change under the same lock.
    void publishControls(bool running);

    ExportJobSetup setup_;
    JobControl control_;
    Transfers transfers_;

    // Written by start only, before the workers exist.
    int rowCount_ = 0;
    PackageForm form_;
    std::vector<int> rowsToDo_;  // item numbers, in list order
    std::atomic<std::size_t> nextRow_{0};
    std::atomic<int> finishedWorkers_{0};
    std::atomic<int> picturesFailed_{0};

    mutable std::mutex bodyMutex_;  // the body, the counts and the failed rows change together
    std::string packageBody_;
    int successCount_ = 0;
    std::vector<int> failedRows_;

    mutable std::mutex savePathMutex_;
    std::filesystem::path savePath_;

    std::mutex controlsMutex_;
    bool running_ = false;
    bool pauseShowsContinue_ = false;

    std::mutex commandMutex_;  // start, pause, stop and the end of the job's life, one at a time
    std::vector<std::jthread> workers_;
};

}  // namespace tavelund
