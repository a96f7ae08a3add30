#pragma once
// One of the five threads of an export job: claims rows until none is left and runs the
// stages of each item in order, reporting every step in the operation log.

#include "export/ExportJob.h"
#include "export/ItemStages.h"

namespace tavelund {

class ExportWorker {
public:
    ExportWorker(ExportJob& job, int workerNumber);

    // The body of the worker thread.
    void run();

private:
    // False when a stop ended the item half way.
    bool exportItem(int itemNumber, ItemStages& stages);

    ExportJob& job_;
    WorkerContext context_;
};

}  // namespace tavelund
