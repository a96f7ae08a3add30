/*
 * Runs one worker's loop: claim a row, take its item through the stages, and hand the resulting
 * line or the failure back to the job. The worker's context carries the current item from stage to
 * stage and is reused for the next one. Pause points sit before each claim and between stages, so
 * a stop abandons an item without appending or counting it.
 */
#include "export/ExportWorker.h"

#include "text/Encoding.h"
#include "text/SystemTexts.h"

namespace tavelund {

void ExportWorker::run() {
    const std::unique_ptr<ItemStages> stages = job_.createStages(context_);
    while (job_.rowsLeft() && !control_.stopRequested()) {
        if (!control_.pausePoint()) {
            break;
        }
        context_.credentialCursor.advance();
        // Another worker may take the last row after rowsLeft() said there was one, so an empty
        // claim ends the loop too.
        const std::optional<int> itemNumber = job_.claimRow();
        if (!itemNumber || !exportItem(*itemNumber, *stages)) {
            break;
        }
    }
    // After a stop leaveLoop() isn't even called, so this worker can't go on to complete().
    if (control_.stopRequested() || !job_.leaveLoop()) {
        return;
    }
    context_.log.write(systemText(Text::WorkerJobDone, context_.workerNumber, context_.itemNumber,
                                  context_.rowCount, job_.successCount(), job_.failureCount()));
    job_.complete();
}

bool ExportWorker::exportItem(int itemNumber, ItemStages& stages) {
    const ItemListRow row = job_.row(itemNumber);
    context_.itemNumber = itemNumber;
    context_.itemId = row.itemId;
    context_.listTitle = row.title;

    const auto log = [this](Text line) {
        context_.log.write(
            systemText(line, context_.workerNumber, context_.itemNumber, context_.rowCount));
    };
    const auto& pausePoint = context_.pausePoint;
    // The first failure of the item's steps decides; the steps after it still run, on what was
    // there before the failed one.
    Status outcome;
    // If readRecord fails, for example, the later stages get an empty record, and a failure of
    // theirs doesn't replace the first reason.
    const auto keep = [&outcome]<typename T>(Result<T> step, const T& before) -> T {
        if (!step) {
            if (outcome) {
                outcome = step.status();
            }
            return before;
        }
        return std::move(*step);
    };

    context_.lostPictures = 0;
    context_.log.write(systemText(Text::WorkerStartDownload, context_.workerNumber, itemNumber,
                                  context_.rowCount, context_.listTitle));
    // Static, because `answer` still refers to it after the temporary wrapper is gone.
    static const XmlDocument kNoAnswer;
    const XmlDocument& answer = keep(stages.fetchItem(context_), GatewayAnswer(kNoAnswer)).get();
    if (!pausePoint()) {
        return false;
    }
    log(Text::WorkerStartReading);
    ItemRecord record = keep(stages.readRecord(context_, answer), ItemRecord{});
    log(Text::WorkerReadDone);
    if (!pausePoint()) {
        return false;
    }
    record = keep(stages.rewriteDescription(context_, answer, record), record);
    if (!pausePoint()) {
        return false;
    }
    record = keep(stages.fetchPictures(context_, answer, record), record);
    if (!pausePoint()) {
        return false;
    }
    const std::string line = keep(stages.packageLine(context_, record), std::string());
    // A line is appended only when every stage succeeded; a failed append then counts as the
    // item's failure.
    if (outcome) {
        outcome = job_.appendLine(itemNumber, context_.itemId, line, context_.lostPictures);
    }
    if (outcome) {
        log(Text::WorkerItemDone);
    } else {
        job_.countFailure(itemNumber, outcome);
        context_.log.write(systemText(Text::WorkerItemFailed, context_.workerNumber, itemNumber,
                                      context_.rowCount, utf8ToGbk(outcome.reason())));
    }
    job_.itemFinished(itemNumber);
    return true;
}

}  // namespace tavelund
