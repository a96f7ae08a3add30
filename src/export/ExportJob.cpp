/*
 * Runs one export: plans the rows still to do, has a fixed number of worker threads claim them one
 * by one, and gathers the finished lines into a body that is written as the package file at the
 * end. The commands (start, pause, stop, destruction) take `commandMutex_` first and so exclude
 * one another; what the workers call back never takes it, because a command may be joining them
 * while it holds it. Rows are handed out through the atomic `nextRow_`, while `bodyMutex_` keeps
 * body, counts and failed rows in step.
 */
#include "export/ExportJob.h"

#include <algorithm>
#include <unordered_map>

#include "export/ExportWorker.h"
#include "export/PackagePaths.h"
#include "net/FetchBytes.h"
#include "settings/ExportOptions.h"
#include "text/Encoding.h"
#include "text/SystemTexts.h"

namespace tavelund {

ExportJob::ExportJob(ExportJobSetup setup) : setup_(setup), transfers_(setup.limits) {}

// The workers hold `this`, so they are joined before any member goes.
ExportJob::~ExportJob() {
    std::lock_guard command(commandMutex_);
    requestStopAndJoin();
}

void ExportJob::setSavePath(std::filesystem::path path) {
    std::lock_guard lock(savePathMutex_);
    savePath_ = std::move(path);
}

std::filesystem::path ExportJob::savePath() const {
    std::lock_guard lock(savePathMutex_);
    return savePath_;
}

// The checks that need no disk come first, and the state of the previous job is replaced only once
// the package is prepared, so a refused start leaves its counts and body readable.
Result<JobStart> ExportJob::start(StartMode mode) {
    std::lock_guard command(commandMutex_);
    {
        std::lock_guard lock(controlsMutex_);
        if (running_) {
            return JobStart::NothingToDo;
        }
    }
    const std::size_t rows = setup_.items.size();
    if (rows == 0) {
        return JobStart::NothingToDo;
    }
    const std::filesystem::path jobPath = savePath();
    if (jobPath.empty()) {
        return Failure{gbkToUtf8(systemText(Text::CheckSavePath))};
    }
    if (Status named = checkSavePath(jobPath); !named) {
        return Failure{named.reason()};
    }
    if (setup_.credentials.empty()) {
        return Failure{gbkToUtf8(systemText(Text::CredentialsMissing))};
    }
    const ExportOptions options = setup_.options.exportOptions();
    const Result<std::string> importFolder = importFolderOf(options);
    if (!importFolder) {
        return Failure{importFolder.reason()};
    }
    // Fixed for the whole job: the workers' lines and the file's header block both take their
    // version from here, even if the settings change meanwhile.
    const PackageForm form{options.packageVersion, *importFolder};
    // Must come before prepare, which works on the folder derived here.
    setup_.packageWriter.deriveFolder(jobPath);
    Result<PackageStart> prepared = setup_.packageWriter.prepare(mode, form);
    if (!prepared) {
        return Failure{prepared.reason()};
    }
    if (prepared->interrupted) {
        return JobStart::InterruptedExport;
    }
    if (prepared->complete) {
        return JobStart::PackageComplete;
    }

    // The workers of a job that ended by itself have left their loops; collect them.
    requestStopAndJoin();

    // No worker exists at this point, so the plain members can be set without a lock.
    rowCount_ = static_cast<int>(rows);
    form_ = form;
    jobPath_ = jobPath;
    credentials_ = setup_.credentials;
    planRows(prepared->doneItems);
    nextRow_ = 0;
    ended_ = false;
    finishedWorkers_ = 0;
    picturesFailed_ = 0;
    {
        std::lock_guard lock(bodyMutex_);
        // Items carried over count as successes: with 10 rows and 4 of them done, the count starts
        // at 4 and 6 rows are planned.
        successCount_ = static_cast<int>(prepared->doneItems.size());
        failedRows_.clear();
        firstFailure_.clear();
        packageBody_.clear();
        // Holds only lines added by this run. Carried-over lines lie before its first offset, so
        // failUnjournalled can never cut them off.
        appended_.clear();
        for (const JournalItem& done : prepared->doneItems) {
            packageBody_ += done.line;
        }
    }
    if (mode == StartMode::Resume) {
        setup_.log.write(
            systemText(Text::ExportResumed, prepared->doneItems.size(), rowsToDo_.size()));
    }
    // The join above left a stop requested; the new workers would otherwise find themselves
    // stopped at once.
    control_.reset();

    // Published before the workers run, so that the end of a very short job comes after it.
    publishControls(true);
    for (int workerNumber = 1; workerNumber <= kWorkerCount; ++workerNumber) {
        workers_.emplace_back([this, workerNumber] {
            ExportWorker(*this, control_, workerContext(workerNumber)).run();
        });
    }
    return JobStart::Started;
}

void ExportJob::pauseOrContinue() {
    std::lock_guard command(commandMutex_);
    std::lock_guard lock(controlsMutex_);
    if (!running_) {
        return;
    }
    // The caption decides, not the request: after a stop while paused, a new job's first press
    // withdraws a pause that no longer exists and shows "暂停" again.
    if (pauseShowsContinue_) {
        control_.withdrawPause();
    } else {
        control_.requestPause();
    }
    // State and notice change under one lock, so the observer hears of changes in the order they
    // happen.
    pauseShowsContinue_ = !pauseShowsContinue_;
    setup_.observer.jobControlsChanged({false, true, true, pauseShowsContinue_});
}

void ExportJob::stop() {
    std::lock_guard command(commandMutex_);
    // The lambda gives `controlsMutex_` back before the join: a worker that needs it, as
    // publishControls does, could otherwise never finish.
    const bool wasRunning = [this] {
        std::lock_guard lock(controlsMutex_);
        return running_;
    }();
    requestStopAndJoin();
    // After the join, so that no worker is still recording lines when the package is let go.
    setup_.packageWriter.release();
    publishControls(false);
    if (wasRunning) {
        setup_.log.write(systemText(Text::ExportStopped, successCount()));
    }
}

// Finished items are counted by id rather than kept as a set, because a list may name an item
// twice. With rows A, B, A and one finished A, row 1 is dropped and rows 2 and 3 are planned.
// Needs `rowCount_` to be set.
void ExportJob::planRows(const std::vector<JournalItem>& done) {
    std::unordered_map<std::string, int> finished;
    for (const JournalItem& item : done) {
        ++finished[item.itemId];
    }
    rowsToDo_.clear();
    for (int itemNumber = 1; itemNumber <= rowCount_; ++itemNumber) {
        const std::string itemId =
            setup_.items.row(static_cast<std::size_t>(itemNumber - 1)).itemId;
        const auto found = finished.find(itemId);
        if (found != finished.end() && found->second > 0) {
            --found->second;
        } else {
            rowsToDo_.push_back(itemNumber);
        }
    }
}

// Runs on the worker's own thread. It reads job members that start sets before the threads exist
// and changes only after joining them. The callbacks refer to this job, so a context must not
// outlive it.
WorkerContext ExportJob::workerContext(int workerNumber) {
    return {
        .workerNumber = workerNumber,
        .rowCount = rowCount_,
        .packageVersion = form_.version,
        .importFolder = form_.importFolder,
        .credentialCursor = CredentialCursor(credentials_),
        .log = setup_.log,
        .options = setup_.options,
        .transfers = transfers_,
        .cancelToken = control_.cancelToken(),
        .pausePoint = [&control = control_] { return control.pausePoint(); },
        .wait = [&control = control_](
                    std::chrono::milliseconds duration) { return control.wait(duration); },
        .fetchPicture =
            [this](std::string_view address) {
                return fetchBytes(transfers_, address, &control_.cancelToken());
            },
        .pictureBurst =
            [this] { return std::make_unique<FetchBurst>(transfers_, &control_.cancelToken()); },
        .picturesAtOnce = setup_.limits.picturesAtOnce,
        .endJob = [this](const std::string& line) { endForAll(line); }};
}

// Only the first caller gets past the exchange, so one line is logged however many workers meet
// the same end.
void ExportJob::endForAll(const std::string& line) {
    if (ended_.exchange(true)) {
        return;
    }
    setup_.log.write(line);
    // No later row is begun; each counts as failed, so the retry list names it.
    const Status why = Failure{gbkToUtf8(line)};
    // Takes all unclaimed rows in one atomic step, so no row is both worked on and failed here.
    // With 10 rows and `nextRow_` at 4, indexes 4 to 9 fail and 0 to 3 stay with their workers.
    const std::size_t first = nextRow_.exchange(rowsToDo_.size());
    for (std::size_t index = first; index < rowsToDo_.size(); ++index) {
        countFailure(rowsToDo_[index], why);
    }
}

std::unique_ptr<ItemStages> ExportJob::createStages(WorkerContext& context) {
    return setup_.stages.create(context);
}

ItemListRow ExportJob::row(int itemNumber) const {
    return setup_.items.row(static_cast<std::size_t>(itemNumber - 1));
}

void ExportJob::itemFinished(int itemNumber) {
    setup_.observer.itemFinished(itemNumber, rowCount_);
}

// Returns a row number counted from 1, not the index into `rowsToDo_`. The counter may run past
// the end, which simply reads as no row left.
std::optional<int> ExportJob::claimRow() {
    // A worker told that the job ended may get here before the ender has taken the rows left.
    if (ended_.load()) {
        return std::nullopt;
    }
    const std::size_t index = nextRow_.fetch_add(1);
    if (index >= rowsToDo_.size()) {
        return std::nullopt;
    }
    return rowsToDo_[index];
}

// A snapshot only: another worker may claim the last row right after, so claimRow still decides.
bool ExportJob::rowsLeft() const {
    return !ended_.load() && nextRow_.load() < rowsToDo_.size();
}

Status ExportJob::appendLine(int itemNumber, const std::string& itemId, const std::string& line,
                             int lostPictures) {
    // Recorded under the body's lock, so that the body holds the lines in the journal's order.
    std::lock_guard lock(bodyMutex_);
    // The journal comes first: if it refuses the line, body and counts stay untouched and the
    // caller gets the reason.
    if (Status recorded = setup_.packageWriter.recordLine(itemId, line); !recorded) {
        return recorded;
    }
    // The offset is taken before the line is added, so cutting the body there removes this line
    // and all later ones.
    appended_.push_back({packageBody_.size(), itemNumber});
    packageBody_ += line;
    ++successCount_;
    picturesFailed_ += lostPictures;
    return {};
}

void ExportJob::countFailure(int itemNumber, const Status& why) {
    std::lock_guard lock(bodyMutex_);
    // Only the first reason is kept, for the totals.
    if (failedRows_.empty()) {
        firstFailure_ = why.reason();
    }
    failedRows_.push_back(itemNumber);
}

int ExportJob::successCount() const {
    std::lock_guard lock(bodyMutex_);
    return successCount_;
}

int ExportJob::failureCount() const {
    std::lock_guard lock(bodyMutex_);
    return static_cast<int>(failedRows_.size());
}

// True for exactly one caller, the last: fetch_add returns the count before its own addition.
bool ExportJob::leaveLoop() {
    return finishedWorkers_.fetch_add(1) + 1 == kWorkerCount;
}

// The order matters: the journal's end shows which lines are held, lines it lost leave the body,
// and only then is the file written and the package settled.
void ExportJob::complete() {
    JobTotals totals;
    totals.rowCount = rowCount_;
    totals.picturesFailed = picturesFailed_.load();
    const JournalEnd journalled = setup_.packageWriter.endItems();
    // Every worker has left its loop: nothing appends any more.
    std::lock_guard lock(bodyMutex_);
    failUnjournalled(journalled);
    totals.successCount = successCount_;
    totals.failureCount = static_cast<int>(failedRows_.size());
    totals.firstFailure = firstFailure_;
    totals.package = setup_.packageWriter.writeFile(packageBody_, form_.version, jobPath_);
    if (totals.package) {
        // Workers finish out of order; sorting puts the retry list in the order of the item list.
        std::ranges::sort(failedRows_);
        std::vector<ItemListRow> failed;
        for (int itemNumber : failedRows_) {
            failed.push_back(setup_.items.row(static_cast<std::size_t>(itemNumber - 1)));
        }
        const PackageSettlement settled = setup_.packageWriter.settle(failed);
        totals.packageFindings = static_cast<int>(settled.findings);
        totals.itemsWithFindings = static_cast<int>(settled.itemsWithFindings);
        totals.findings = settled.findingLines;
        totals.retryList = settled.retryList;
        setup_.log.write(systemText(Text::JobTotals, totals.successCount, totals.failureCount,
                                    totals.picturesFailed));
        if (!form_.importFolder.empty()) {
            logCopyForImport();
        }
    } else {
        setup_.packageWriter.release();
    }
    // The totals carry the counts, since `bodyMutex_` is still held here and successCount and
    // failureCount take it too.
    setup_.observer.jobCompleted(totals);
    publishControls(false);
}

// Turns lines the journal could not sync into failures, so that the file does not hold items the
// journal lacks. With 5 lines appended and 3 synced, the body is cut at the offset of the fourth,
// rows of the last two join the failed ones and the success count drops by 2. This relies on
// appendLine keeping `appended_` in journal order.
void ExportJob::failUnjournalled(const JournalEnd& journalled) {
    if (journalled.syncStatus || journalled.syncedItems >= appended_.size()) {
        return;
    }
    const std::size_t lost = appended_.size() - journalled.syncedItems;
    setup_.log.write(
        systemText(Text::JournalNotSynced, lost, utf8ToGbk(journalled.syncStatus.reason())));
    packageBody_.resize(appended_[journalled.syncedItems].offset);
    if (failedRows_.empty()) {
        firstFailure_ = journalled.syncStatus.reason();
    }
    for (std::size_t i = journalled.syncedItems; i < appended_.size(); ++i) {
        failedRows_.push_back(appended_[i].itemNumber);
    }
    successCount_ -= static_cast<int>(lost);
    appended_.resize(journalled.syncedItems);
}

void ExportJob::logCopyForImport() {
    // The listing tool looks for the pictures in the folder named after the package file, so
    // the file goes beside the import folder under that folder's name.
    const std::filesystem::path& file = jobPath_;
    const std::string name = pathText(file.filename());
    // Keeps everything from the first dot: "shop.csv" with import folder "D:/in/pack" gives
    // "D:/in/pack.csv". Without a dot, find returns npos, which substr would throw on; min turns
    // it into the size and so an empty ending.
    const std::string importedFile =
        form_.importFolder + name.substr(std::min(name.find('.'), name.size()));
    setup_.log.write(systemText(Text::CopyForImport, pathText(file), importedFile,
                                pathText(packageFolderOf(file)), form_.importFolder, importedFile));
}

// Called by commands only, never from a worker, which would then join itself. The stop goes first,
// or the join would wait for the whole job.
void ExportJob::requestStopAndJoin() {
    control_.requestStop();
    workers_.clear();  // each joins as it goes
}

void ExportJob::publishControls(bool running) {
    std::lock_guard lock(controlsMutex_);
    running_ = running;
    setup_.observer.jobControlsChanged({!running, running, running, pauseShowsContinue_});
}

}  // namespace tavelund
