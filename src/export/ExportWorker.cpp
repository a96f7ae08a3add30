#include "export/ExportWorker.h"

#include "net/FetchBytes.h"
#include "text/Encoding.h"
#include "text/SystemTexts.h"

namespace tavelund {

ExportWorker::ExportWorker(ExportJob& job, int workerNumber)
    : job_(job),
      context_{.workerNumber = workerNumber,
               .rowCount = job.rowCount_,
               .packageVersion = job.packageVersion_,
               .credentialCursor = CredentialCursor(job.setup_.credentials),
               .log = job.setup_.log,
               .options = job.setup_.options,
               .transfers = job.transfers_,
               .cancelToken = job.control_.cancelToken(),
               .pausePoint = [&control = job.control_] { return control.pausePoint(); },
               .fetchPicture =
                   [&job](std::string_view address) {
                       return fetchBytes(job.transfers_, address, &job.control_.cancelToken());
                   }} {}

void ExportWorker::run() {
    const std::unique_ptr<ItemStages> stages = job_.setup_.stages.create(context_);
    JobControl& control = job_.control_;
    while (job_.rowsLeft() && !control.stopRequested()) {
        if (!control.pausePoint()) {
            break;
        }
        context_.credentialCursor.advance();
        const std::optional<int> itemNumber = job_.claimRow();
        if (!itemNumber || !exportItem(*itemNumber, *stages)) {
            break;
        }
    }
    if (control.stopRequested() || !job_.leaveLoop()) {
        return;
    }
    context_.log.write(systemText(Text::WorkerJobDone, context_.workerNumber, context_.itemNumber,
                                  context_.rowCount, job_.successCount(), job_.failureCount()));
    job_.complete();
}

bool ExportWorker::exportItem(int itemNumber, ItemStages& stages) {
    const ItemListRow row = job_.setup_.items.row(static_cast<std::size_t>(itemNumber - 1));
    context_.itemNumber = itemNumber;
    context_.itemId = row.itemId;
    context_.listTitle = row.title;

    const auto log = [this](Text line) {
        context_.log.write(
            systemText(line, context_.workerNumber, context_.itemNumber, context_.rowCount));
    };
    const auto& pausePoint = context_.pausePoint;
    // The first failure of the item's steps decides; the steps after it still run.
    Status outcome;
    const auto keep = [&outcome](Status step) {
        if (outcome && !step) {
            outcome = std::move(step);
        }
    };

    context_.lostPictures = 0;
    context_.log.write(systemText(Text::WorkerStartDownload, context_.workerNumber, itemNumber,
                                  context_.rowCount, context_.listTitle));
    keep(stages.fetchItem(context_));
    if (!pausePoint()) {
        return false;
    }
    log(Text::WorkerStartReading);
    keep(stages.readRecord(context_));
    log(Text::WorkerReadDone);
    if (!pausePoint()) {
        return false;
    }
    keep(stages.rewriteDescription(context_));
    if (!pausePoint()) {
        return false;
    }
    keep(stages.fetchPictures(context_));
    if (!pausePoint()) {
        return false;
    }
    Result<std::string> line = stages.packageLine(context_);
    keep(line.status());
    if (outcome) {
        keep(job_.appendLine(context_.itemId, *line, context_.lostPictures));
    }
    if (outcome) {
        log(Text::WorkerItemDone);
    } else {
        job_.countFailure(itemNumber);
        context_.log.write(systemText(Text::WorkerItemFailed, context_.workerNumber, itemNumber,
                                      context_.rowCount, utf8ToGbk(outcome.reason())));
    }
    job_.setup_.observer.itemFinished(itemNumber, context_.rowCount);
    return true;
}

}  // namespace tavelund
