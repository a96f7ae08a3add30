/*
 * Fetches one item anew, reads the answer into a record and draws the line values from both, and
 * the first step that yields nothing ends it with a failure.
 */
#include "export/LineRecheck.h"

#include "export/ItemRecord.h"
#include "export/LineRecording.h"

namespace tavelund {

// transfers_ is declared before fetch_, so it is built before fetch_ receives it.
LineRecheck::LineRecheck(std::string gatewayEndpoint, const CredentialList& credentials,
                         TransferLimits limits, GatewayPatience patience,
                         const OptionsSource& options, OperationLog& log)
    : transfers_(std::move(limits)),
      fetch_(GatewayRequest(std::move(gatewayEndpoint)), transfers_, patience),
      cursor_(credentials),
      options_(options),
      log_(log) {}

Result<ExportedLine> LineRecheck::recheck(const std::string& itemId) {
    cursor_.advance();
    if (const Status fetched = fetch_.fetchItem(itemId, {1, cursor_, log_, pausePoint_, cancel_});
        !fetched) {
        return Failure{fetched.reason()};
    }
    const ItemRecord record =
        ItemRecord::read(fetch_.document(), options_.exportOptions().packageVersion, options_);
    // A fetch can succeed and still bring no item, which shows in the empty title.
    if (record.title.empty()) {
        return Failure{"the gateway's answer holds no item"};
    }
    return exportedLineOf(fetch_.document(), record, options_, itemId);
}

}  // namespace tavelund
