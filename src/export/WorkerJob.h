#pragma once
// What an export worker sees of its job: the rows to claim, where a finished item goes, the
// counts of its last log line and the end of the job.

#include <memory>
#include <optional>
#include <string>

#include "core/ItemList.h"
#include "export/ItemStages.h"
#include "text/Result.h"

namespace tavelund {

class WorkerJob {
public:
    // The worker's own stages, made on its thread.
    virtual std::unique_ptr<ItemStages> createStages(WorkerContext& context) = 0;
    // The next row's 1-based item number, or none when every row is taken. Each row to do is
    // handed out exactly once, whichever workers ask.
    virtual std::optional<int> claimRow() = 0;
    virtual bool rowsLeft() const = 0;
    virtual ItemListRow row(int itemNumber) const = 0;
    // Records one finished item's line and appends it to the package body, counting it as a
    // success with the pictures it had to go without; fails when it could not be recorded.
    virtual Status appendLine(int itemNumber, const std::string& itemId, const std::string& line,
                              int lostPictures) = 0;
    // A row that gave no line, and why.
    virtual void countFailure(int itemNumber, const Status& why) = 0;
    // Tells the front end that the item is done with, whichever way it went.
    virtual void itemFinished(int itemNumber) = 0;
    virtual int successCount() const = 0;
    virtual int failureCount() const = 0;
    // Counts a worker out of its loop; true for the one worker that was the last.
    virtual bool leaveLoop() = 0;
    // The end of a job that ran out of rows: package written and settled, completion reported,
    // controls back to idle.
    virtual void complete() = 0;

protected:
    ~WorkerJob() = default;
};

}  // namespace tavelund
