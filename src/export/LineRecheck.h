#pragma once
// An item's line values as the gateway gives them now, without its description pictures or
// pictures: what a sync compares with the item's last export to tell what changed.

#include <string>

#include "api/CredentialList.h"
#include "api/ItemFetch.h"
#include "core/ExportedLine.h"
#include "core/FrontEnd.h"
#include "net/CancelToken.h"
#include "net/Transfers.h"
#include "text/Result.h"

namespace tavelund {

class LineRecheck {
public:
    // Everything referred to must outlive the recheck.
    LineRecheck(std::string gatewayEndpoint, const CredentialList& credentials,
                TransferLimits limits, GatewayPatience patience, const OptionsSource& options,
                OperationLog& log);

    // Fetches `itemId` again (moving on through the credentials as an export worker does) and
    // reads its values with the seller's rules; fails, with the gateway's words, when the
    // gateway gives no item.
    Result<ExportedLine> recheck(const std::string& itemId);

private:
    Transfers transfers_;
    ItemFetch fetch_;
    CredentialCursor cursor_;
    const OptionsSource& options_;
    OperationLog& log_;
    CancelToken cancel_;
    std::function<bool()> pausePoint_ = [] { return true; };
};

}  // namespace tavelund
