#include "export/ExportJob.h"

#include "export/ExportWorker.h"
#include "text/Encoding.h"

namespace tavelund {
namespace {

struct Texts {
    std::string checkSavePath = utf8ToGbk("请检查保存的文件名是否正确！");
    // The credentials come only from the start-up download, so a restart is the remedy.
    std::string noCredentials = utf8ToGbk("预定信息为空，无法生成数据包，请重新启动程序！");
    std::string notice = utf8ToGbk("提示");
};

const Texts& texts() {
    static const Texts instance;
    return instance;
}

}  // namespace

ExportJob::~ExportJob() {
    std::lock_guard command(commandMutex_);
    requestStopAndJoin();
}

void ExportJob::setSavePath(std::string path) {
    std::lock_guard lock(savePathMutex_);
    savePath_ = std::move(path);
}

std::string ExportJob::savePath() const {
    std::lock_guard lock(savePathMutex_);
    return savePath_;
}

std::optional<UserMessage> ExportJob::start() {
    std::lock_guard command(commandMutex_);
    {
        std::lock_guard lock(controlsMutex_);
        if (running_) {
            return std::nullopt;
        }
    }
    const std::size_t rows = setup_.items.size();
    if (rows == 0) {
        return std::nullopt;
    }
    if (savePath().empty()) {
        return UserMessage{texts().checkSavePath, texts().notice};
    }
    if (setup_.credentials.empty()) {
        return UserMessage{texts().noCredentials, texts().notice};
    }

    // The workers of a job that ended by itself have left their loops; collect them.
    requestStopAndJoin();

    rowCount_ = static_cast<int>(rows);
    nextRow_ = 0;
    finishedWorkers_ = 0;
    failureCount_ = 0;
    {
        std::lock_guard lock(bodyMutex_);
        successCount_ = 0;
        packageBody_.clear();
    }
    packageVersion_ = setup_.options.exportOptions().packageVersion;
    control_.reset();
    setup_.packageWriter.createFolder();

    // Published before the workers run, so that the end of a very short job comes after it.
    publishControls(true);
    for (int workerNumber = 1; workerNumber <= kWorkerCount; ++workerNumber) {
        workers_.emplace_back([this, workerNumber] { ExportWorker(*this, workerNumber).run(); });
    }
    return std::nullopt;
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

void ExportJob::appendLine(const std::string& line) {
    std::lock_guard lock(bodyMutex_);
    packageBody_ += line;
    ++successCount_;
}

int ExportJob::successCount() const {
    std::lock_guard lock(bodyMutex_);
    return successCount_;
}

std::string ExportJob::packageBody() const {
    std::lock_guard lock(bodyMutex_);
    return packageBody_;
}

bool ExportJob::leaveLoop() {
    return finishedWorkers_.fetch_add(1) + 1 == kWorkerCount;
}

void ExportJob::settleFailures() {
    failureCount_ = rowCount_ - successCount();
}

void ExportJob::complete() {
    {
        // Every worker has left its loop: nothing appends any more.
        std::lock_guard lock(bodyMutex_);
        setup_.packageWriter.writeFile(packageBody_, packageVersion_, savePath());
    }
    setup_.observer.jobCompleted({rowCount_, successCount(), failureCount_.load()});
    publishControls(false);
}

void ExportJob::requestStopAndJoin() {
    control_.requestStop();
    for (std::thread& worker : workers_) {
        worker.join();
    }
    workers_.clear();
}

void ExportJob::publishControls(bool running) {
    std::lock_guard lock(controlsMutex_);
    running_ = running;
    setup_.observer.jobControlsChanged({!running, running, running, pauseShowsContinue_});
}

}  // namespace tavelund
