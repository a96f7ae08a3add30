#pragma once
// What the stages of an export worker see of the worker and its job. It belongs to one worker
// thread; only the log and the options are shared.

#include <functional>
#include <string>

#include "api/CredentialList.h"
#include "core/CancelToken.h"
#include "core/OperationLog.h"
#include "core/OptionsSource.h"

namespace tavelund {

struct WorkerContext {
    int workerNumber = 0;  // 1 to 5, the "线程" number of the log lines
    int rowCount = 0;
    int packageVersion = 5;  // fixed for the whole job
    // 1-based position in `credentials` of the credential for the next gateway request; 0 at
    // the worker's start.
    int credentialCursor = 0;
    int itemNumber = 0;       // the item claimed last, 1-based; 0 before the first claim
    std::string itemId{};     // column 3 of the item's row
    std::string listTitle{};  // column 0 of the item's row, for the log only

    // The job's credentials, fixed while it runs; the gateway stage rotates over them.
    const CredentialList& credentials;
    OperationLog& log;
    const OptionsSource& options;  // read at the moment a setting is used
    // Cancelled by a stop: a network call in progress gives up at once.
    const CancelToken& cancelToken;
    // Blocks while the job is paused; false once a stop is requested, and the stage then
    // returns at once. Stages call it between their network requests.
    std::function<bool()> pausePoint;
};

}  // namespace tavelund
