#include "export/ExportJob.h"

#include "export/ExportWorker.h"
#include "text/Encoding.h"
#include "text/SystemTexts.h"

namespace tavelund {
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

Result<JobStart> ExportJob::start() {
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
    if (savePath().empty()) {
        return Failure{gbkToUtf8(systemText(Text::CheckSavePath))};
    }
    if (setup_.credentials.empty()) {
        return Failure{gbkToUtf8(systemText(Text::NoCredentials))};
    }
    if (Status prepared = setup_.packageWriter.prepare(); !prepared) {
        return Failure{gbkToUtf8(systemText(Text::PackageFolderUnusable)) + prepared.reason()};
    }

    // The workers of a job that ended by itself have left their loops; collect them.
    requestStopAndJoin();

    rowCount_ = static_cast<int>(rows);
    nextRow_ = 0;
    finishedWorkers_ = 0;
    failureCount_ = 0;
    picturesFailed_ = 0;
    {
        std::lock_guard lock(bodyMutex_);
        successCount_ = 0;
        packageBody_.clear();
    }
    packageVersion_ = setup_.options.exportOptions().packageVersion;
    control_.reset();

    // Published before the workers run, so that the end of a very short job comes after it.
    publishControls(true);
    for (int workerNumber = 1; workerNumber <= kWorkerCount; ++workerNumber) {
        workers_.emplace_back([this, workerNumber] { ExportWorker(*this, workerNumber).run(); });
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
    pauseShowsContinue_ = !pauseShowsContinue_;
    setup_.observer.jobControlsChanged({false, true, true, pauseShowsContinue_});
}

void ExportJob::stop() {
    std::lock_guard command(commandMutex_);
    requestStopAndJoin();
    publishControls(false);
}

std::optional<int> ExportJob::claimRow() {
    const int itemNumber = nextRow_.fetch_add(1) + 1;
    if (itemNumber > rowCount_) {
        return std::nullopt;
    }
    return itemNumber;
}

void ExportJob::appendLine(const std::string& line, int lostPictures) {
    std::lock_guard lock(bodyMutex_);
    packageBody_ += line;
    ++successCount_;
    picturesFailed_ += lostPictures;
}

int ExportJob::successCount() const {
    std::lock_guard lock(bodyMutex_);
    return successCount_;
}

bool ExportJob::leaveLoop() {
    return finishedWorkers_.fetch_add(1) + 1 == kWorkerCount;
}

void ExportJob::settleFailures() {
    failureCount_ = rowCount_ - successCount();
}

void ExportJob::complete() {
    JobTotals totals;
    totals.rowCount = rowCount_;
    totals.successCount = successCount();
    totals.failureCount = failureCount_.load();
    totals.picturesFailed = picturesFailed_.load();
    {
        // Every worker has left its loop: nothing appends any more.
        std::lock_guard lock(bodyMutex_);
        const Status written =
            setup_.packageWriter.writeFile(packageBody_, packageVersion_, savePath());
        totals.packageWritten = written.ok();
        totals.packageFailure = written.reason();
    }
    if (totals.packageWritten) {
        setup_.log.write(systemText(Text::JobTotals, totals.successCount, totals.failureCount,
                                    totals.picturesFailed));
    }
    setup_.observer.jobCompleted(totals);
    publishControls(false);
}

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
