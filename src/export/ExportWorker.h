#pragma once
// One of the five threads of an export job: claims rows until none is left and runs the
// stages of each item in order, reporting every step in the operation log.

#include "export/ExportJob.h"
#include "export/ItemStages.h"
#include "export/WorkerContext.h"

namespace tavelund {

class ExportWorker {
public:
    ExportWorker(ExportJob& job, int workerNumber);

    // The body of the worker thread.
    void run();

private:
    // Moves to the next credential for a new item, cycling through the list.
    void advanceCredentialCursor();
    // False when a stop ended the item half way.
    bool exportItem(int itemNumber, ItemStages& stages);
    void writeLog(const std::string& message) { context_.log.write(message); }

    ExportJob& job_;
    WorkerContext context_;
};

}  // namespace tavelund
