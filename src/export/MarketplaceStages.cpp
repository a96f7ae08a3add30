/*
 * Carries one item from the gateway to its package line, in stages that each take the record the
 * one before returned. The fetch keeps the answer, which the later stages read again for the
 * description and the pictures. A stage that fails returns the reason in place of a record. Each
 * worker has its own fetch and description stage, while the package is shared by all sets of
 * stages the factory makes. Two helpers turn the service settings into the waits and transfer
 * limits used here.
 */
#include "export/MarketplaceStages.h"

#include <cstdio>

#include "export/ImageStage.h"
#include "export/ListingLimits.h"
#include "text/Encoding.h"
#include "text/SystemTexts.h"

namespace tavelund {
namespace {

// "U+1F600 U+2764": characters a GBK log cannot show, by their code points.
std::string characterNames(std::u32string_view characters) {
    std::string names;
    for (const char32_t character : characters) {
        // "U+", at most eight hex digits and the closing zero make 11, so any 32-bit value fits.
        // Short codes are padded to four digits: 0x41 gives "U+0041".
        char code[12];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
        names += (names.empty() ? "" : " ") + std::string(code);
    }
    return names;
}

}  // namespace

Result<GatewayAnswer> MarketplaceStages::fetchItem(WorkerContext& context) {
    const Status fetched = fetch_.fetchItem(
        context.itemId, {context.workerNumber, context.credentialCursor, context.log,
                         context.pausePoint, context.cancelToken, &context.wait});
    if (!fetched) {
        // endJob may be unset, so it is tested before the call. The item still fails with the same
        // reason after the job is told to end.
        if (fetch_.incurable() && context.endJob) {
            context.endJob(systemText(Text::GatewayIncurable, utf8ToGbk(fetched.reason())));
        }
        return Failure{fetched.reason()};
    }
    return GatewayAnswer(fetch_.document());
}

Result<ItemRecord> MarketplaceStages::readRecord(WorkerContext& context,
                                                 const XmlDocument& answer) {
    ItemRecord record = ItemRecord::read(answer, context.packageVersion, context.options);
    // Tested before the log lines and the cut, so an answer without an item leaves no trace of
    // either.
    if (record.title.empty()) {
        return Failure{"the gateway's answer holds no item"};
    }
    // The characters left out are only logged, and the item goes on without them.
    if (!record.leftOut.empty()) {
        context.log.write(systemText(Text::ItemCharactersLeftOut, context.workerNumber,
                                     context.itemNumber, context.rowCount,
                                     characterNames(record.leftOut)));
    }
    // Cut here so that every later stage sees the short title. The part cut off survives only in
    // the log.
    if (context.options.exportOptions().cutLongTitles) {
        TitleCut cut = cutTitle(record.title);
        if (!cut.cutOff.empty()) {
            context.log.write(systemText(Text::TitleCut, context.workerNumber, context.itemNumber,
                                         context.rowCount, context.itemId, cut.cutOff));
            record.title = std::move(cut.kept);
        }
    }
    return record;
}

Result<ItemRecord> MarketplaceStages::rewriteDescription(WorkerContext& context,
                                                         const XmlDocument& answer,
                                                         ItemRecord record) {
    // The record is this call's own copy: run changes it in place, and on failure the half-changed
    // copy is dropped with the call.
    if (Status done = description_.run(context, answer, record, package_); !done) {
        return Failure{done.reason()};
    }
    return record;
}

Result<ItemRecord> MarketplaceStages::fetchPictures(WorkerContext& context,
                                                    const XmlDocument& answer, ItemRecord record) {
    if (Status done = ImageStage::run(context, answer, record, package_); !done) {
        return Failure{done.reason()};
    }
    return record;
}

Result<std::string> MarketplaceStages::packageLine(WorkerContext& context,
                                                   const ItemRecord& record) {
    // readRecord refuses an empty title already, but this record comes from the caller, and a line
    // must not be built without one.
    if (record.title.empty()) {
        return Failure{"the item has no title"};
    }
    return package_.buildLine(record, context.itemId, context.packageVersion);
}

std::unique_ptr<ItemStages> MarketplaceStagesFactory::create(WorkerContext& context) {
    // A new request and fetch for each call keep one worker's last answer from replacing
    // another's. The transfers come from the worker's context.
    return std::make_unique<MarketplaceStages>(GatewayRequest(gatewayEndpoint_), context.transfers,
                                               package_, patience_);
}

GatewayPatience gatewayPatienceOf(const ServiceSettings& service) {
    // The two settings have different units: a ban wait of 60 is a minute, a retry pause of 60 is
    // 60 milliseconds.
    return {.banWaitLimit = std::chrono::seconds(service.banWaitLimitSeconds),
            .retryPause = std::chrono::milliseconds(service.retryPauseMilliseconds)};
}

TransferLimits transferLimitsOf(const ServiceSettings& service) {
    return {.caFile = service.caFile,
            .connectTo = service.connectTo,
            .picturesAtOnce = service.picturesAtOnce};
}

}  // namespace tavelund
