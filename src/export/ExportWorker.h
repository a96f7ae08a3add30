#pragma once
// One of the five threads of an export job: claims rows until none is left and runs the
// stages of each item in order, reporting every step in the operation log.

#include "export/ItemStages.h"
#include "export/JobControl.h"
#include "export/WorkerJob.h"

namespace tavelund {

class ExportWorker {
public:
    ExportWorker(WorkerJob& job, JobControl& control, WorkerContext context)
        : job_(job), control_(control), context_(std::move(context)) {}

    // The body of the worker thread.
    void run();

private:
    // False when a stop ended the item half way.
    bool exportItem(int itemNumber, ItemStages& stages);

    WorkerJob& job_;
    JobControl& control_;
    WorkerContext context_;
};

}  // namespace tavelund
