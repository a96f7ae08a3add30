#pragma once
// The steps an export worker takes for one item, in the order the worker calls them, and what the
// steps see of the worker and its job. Each worker creates its own stages (and with them its own
// document and matchers) and keeps them for all its items.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "api/CredentialList.h"
#include "api/XmlDocument.h"
#include "core/FrontEnd.h"
#include "export/ItemRecord.h"
#include "net/CancelToken.h"
#include "net/Transfers.h"
#include "text/Result.h"

namespace tavelund {

// How a worker downloads a picture: fetchBytes through the job's transfers, watching its cancel
// token. A test or a fuzz target puts a download of its own here.
using PictureFetch = std::function<Result<std::string>(std::string_view address)>;

class FetchBurst;  // net/FetchBytes.h

// What the stages of one worker see. It belongs to the worker's thread; only the log, the
// options and the transfers are shared.
struct WorkerContext {
    int workerNumber = 0;  // 1 to 5, the "线程" number of the log lines
    int rowCount = 0;
    int packageVersion = 5;  // fixed for the whole job
    // Where the package folder will be on the machine that imports it (GBK, importFolderOf);
    // empty: this machine. Fixed for the whole job.
    std::string importFolder{};
    int itemNumber = 0;       // the item claimed last, 1-based; 0 before the first claim
    std::string itemId{};     // column 3 of the item's row
    std::string listTitle{};  // column 0 of the item's row, for the log only

    // The credential of the next gateway request: advanced for each item, and by the gateway
    // stage on each refusal, over the job's credentials.
    CredentialCursor credentialCursor;
    OperationLog& log;
    const OptionsSource& options;  // read at the moment a setting is used
    Transfers& transfers;          // the job's: its limits, cookies and connections
    // Cancelled by a stop: a network call in progress gives up at once.
    const CancelToken& cancelToken;
    // Blocks while the job is paused; false once a stop is requested, and the stage then
    // returns at once. Stages call it between their network requests.
    std::function<bool()> pausePoint;
    // Waits up to a time the gateway asked for, ending early at a pause or a stop request;
    // false at a stop. Empty: waits on the cancel token alone.
    std::function<bool(std::chrono::milliseconds)> wait{};
    PictureFetch fetchPicture;
    // An item's pictures downloaded side by side (PictureDownloads.h) through a burst this makes,
    // and how many of one item's pictures may be on their way at once; without it, or at 1, the
    // pictures are downloaded one after another through `fetchPicture`.
    std::function<std::unique_ptr<FetchBurst>()> pictureBurst{};
    int picturesAtOnce = 1;
    // Ends the whole job for a cause no item can get past (the gateway refuses the application
    // itself): `line` (GBK) is logged once, the rows not yet begun count as failed and every
    // worker leaves its loop. Empty: the item alone fails.
    std::function<void(const std::string& line)> endJob{};
    // Pictures of the current item that did not make it into the package (a failed download the
    // item goes on without); the worker sets it to 0 for each item.
    int lostPictures = 0;
};

// The gateway's answer for an item, as the stages after the fetch read it. It belongs to the
// stages that fetched it and holds until their next fetch.
using GatewayAnswer = std::reference_wrapper<const XmlDocument>;

class ItemStages {
public:
    virtual ~ItemStages() = default;

    // Each step takes what the step before it made and returns its own product: the answer, the
    // record, the record with its description, the record with its pictures, the line. A step
    // fails, saying why, when the item cannot go into the package whole; the worker still runs
    // the steps after it, on an empty answer after a failed fetch and otherwise on the record as
    // it was before the failed step, and then counts the item as failed.

    // Fetches the record of `context.itemId` from the gateway, moving the credential cursor on
    // refusals.
    virtual Result<GatewayAnswer> fetchItem(WorkerContext& context) = 0;
    // Reads and cleans the item's values and applies the price and stock rules.
    virtual Result<ItemRecord> readRecord(WorkerContext& context, const XmlDocument& answer) = 0;
    // Rewrites the description and, when wanted, fetches the pictures it shows.
    virtual Result<ItemRecord> rewriteDescription(WorkerContext& context, const XmlDocument& answer,
                                                  ItemRecord record) = 0;
    // Fetches the main pictures, then the property pictures.
    virtual Result<ItemRecord> fetchPictures(WorkerContext& context, const XmlDocument& answer,
                                             ItemRecord record) = 0;
    // The item's package line for `context.packageVersion`; fails when the item yields none.
    virtual Result<std::string> packageLine(WorkerContext& context, const ItemRecord& record) = 0;
};

// Stages that hand every step to other stages; a subclass overrides the steps it watches.
class ForwardingStages : public ItemStages {
public:
    explicit ForwardingStages(std::unique_ptr<ItemStages> stages) : stages_(std::move(stages)) {}

    Result<GatewayAnswer> fetchItem(WorkerContext& context) override {
        return stages_->fetchItem(context);
    }
    Result<ItemRecord> readRecord(WorkerContext& context, const XmlDocument& answer) override {
        return stages_->readRecord(context, answer);
    }
    Result<ItemRecord> rewriteDescription(WorkerContext& context, const XmlDocument& answer,
                                          ItemRecord record) override {
        return stages_->rewriteDescription(context, answer, std::move(record));
    }
    Result<ItemRecord> fetchPictures(WorkerContext& context, const XmlDocument& answer,
                                     ItemRecord record) override {
        return stages_->fetchPictures(context, answer, std::move(record));
    }
    Result<std::string> packageLine(WorkerContext& context, const ItemRecord& record) override {
        return stages_->packageLine(context, record);
    }

private:
    std::unique_ptr<ItemStages> stages_;
};

class ItemStagesFactory {
public:
    virtual ~ItemStagesFactory() = default;
    // Called on each worker thread as it starts, by up to five threads at once.
    virtual std::unique_ptr<ItemStages> create(WorkerContext& context) = 0;
};

}  // namespace tavelund
