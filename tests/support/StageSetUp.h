#pragma once
// What a test of an export stage needs of a worker: a context over a log, options, transfers and
// a cancel token of its own, downloading pictures through those transfers. A test sets the
// context's numbers and item as it needs, and may replace the pause point.

#include <functional>
#include <string_view>
#include <utility>

#include "api/CredentialList.h"
#include "core/FrontEnd.h"
#include "export/ItemStages.h"
#include "net/CancelToken.h"
#include "net/FetchBytes.h"
#include "net/Transfers.h"
#include "support/RecordingLog.h"

namespace tavelund::testing {

struct StageSetUp {
    explicit StageSetUp(TransferLimits limits = {}) : transfers(std::move(limits)) {}
    StageSetUp(const StageSetUp&) = delete;
    StageSetUp& operator=(const StageSetUp&) = delete;

    CredentialList credentials;
    RecordingLog log;
    OptionsSnapshot options;
    Transfers transfers;
    CancelToken cancel;
    std::function<bool()> pausePoint = [] { return true; };
    WorkerContext context{
        .workerNumber = 1,
        .rowCount = 1,
        .itemNumber = 1,
        .itemId = "1",
        .credentialCursor = CredentialCursor(credentials),
        .log = log,
        .options = options,
        .transfers = transfers,
        .cancelToken = cancel,
        .pausePoint = [this] { return pausePoint(); },
        .fetchPicture =
            [this](std::string_view address) { return fetchBytes(transfers, address, &cancel); }};
};

}  // namespace tavelund::testing
