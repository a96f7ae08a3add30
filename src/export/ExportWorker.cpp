#include "export/ExportWorker.h"

#include "text/Encoding.h"

namespace tavelund {
namespace {

struct Texts {
    std::string thread = utf8ToGbk("线程：");
    std::string startDownload = utf8ToGbk("  开始下载 ");
    std::string startReading = utf8ToGbk("  开始获取 ");
    std::string readDone = utf8ToGbk("  获取成功 ");
    std::string basicInformation = utf8ToGbk("   基本信息！");
    std::string number = utf8ToGbk("第：");
    std::string items = utf8ToGbk(" 个宝贝");
    std::string downloaded = utf8ToGbk(" 下载完成！");
    std::string successes = utf8ToGbk("成功： ");
    std::string failures = utf8ToGbk(" 失败：");
    std::string writingFile = utf8ToGbk(" 正在写文件...");
};

const Texts& texts() {
    static const Texts instance;
    return instance;
}

const std::string kLineEnd = "\r\n";

}  // namespace

ExportWorker::ExportWorker(ExportJob& job, int workerNumber)
    : job_(job),
      context_{.workerNumber = workerNumber,
               .rowCount = job.rowCount_,
               .packageVersion = job.packageVersion_,
               .credentials = job.setup_.credentials,
               .log = job.setup_.log,
               .options = job.setup_.options,
               .cancelToken = job.control_.cancelToken(),
               .pausePoint = [&control = job.control_] { return control.pausePoint(); }} {}

void ExportWorker::run() {
    const std::unique_ptr<ItemStages> stages = job_.setup_.stages.create(context_);
    JobControl& control = job_.control_;
    while (job_.nextRow() < context_.rowCount && !control.stopRequested()) {
        if (!control.pausePoint()) {
            break;
        }
        advanceCredentialCursor();
        const std::optional<int> itemNumber = job_.claimRow();
        if (!itemNumber || !exportItem(*itemNumber, *stages)) {
            break;
        }
    }
    if (control.stopRequested() || !job_.leaveLoop()) {
        return;
    }
    job_.settleFailures();
    const Texts& t = texts();
    writeLog(" " + t.thread + std::to_string(context_.workerNumber) + " " + t.number +
             std::to_string(context_.itemNumber) + "/" + std::to_string(context_.rowCount) +
             t.items + t.downloaded + t.successes + std::to_string(job_.successCount()) +
             t.failures + std::to_string(job_.failureCount()) + t.writingFile + kLineEnd);
    job_.complete();
}

void ExportWorker::advanceCredentialCursor() {
    if (context_.credentialCursor == context_.credentials.size()) {
        context_.credentialCursor = 0;
    }
    ++context_.credentialCursor;
}

bool ExportWorker::exportItem(int itemNumber, ItemStages& stages) {
    const ItemListRow row = job_.setup_.items.row(static_cast<std::size_t>(itemNumber - 1));
    context_.itemNumber = itemNumber;
    context_.itemId = row.itemId;
    context_.listTitle = row.title;

    const Texts& t = texts();
    const std::string worker = t.thread + std::to_string(context_.workerNumber);
    const std::string item =
        t.number + std::to_string(itemNumber) + "/" + std::to_string(context_.rowCount) + t.items;
    const auto& pausePoint = context_.pausePoint;

    writeLog(worker + t.startDownload + item + ":" + context_.listTitle + kLineEnd);
    stages.fetchItem(context_);
    if (!pausePoint()) {
        return false;
    }
    writeLog(worker + t.startReading + item + t.basicInformation + kLineEnd);
    stages.readRecord(context_);
    writeLog(worker + t.readDone + item + t.basicInformation + kLineEnd);
    if (!pausePoint()) {
        return false;
    }
    stages.rewriteDescription(context_);
    if (!pausePoint()) {
        return false;
    }
    stages.fetchPictures(context_);
    if (!pausePoint()) {
        return false;
    }
    const std::string line = stages.packageLine(context_);
    if (!line.empty()) {
        job_.appendLine(line);
    }
    writeLog(" " + worker + " " + item + t.downloaded + kLineEnd);
    return true;
}

}  // namespace tavelund
