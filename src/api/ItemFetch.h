#pragma once
// The gateway call of one export worker: fetches an item's record through the HTTP engine,
// moving on to the next credential whenever the gateway refuses one, and keeps the last answer
// in the worker's document for the stages after it. Each worker owns one, made on its thread.

#include <functional>
#include <string_view>

#include "api/CredentialList.h"
#include "api/GatewayRequest.h"
#include "api/XmlDocument.h"
#include "core/FrontEnd.h"
#include "net/CancelToken.h"
#include "net/Transfers.h"
#include "text/Result.h"

namespace tavelund {

class ItemFetch {
public:
    // What the fetch needs of the worker that calls it.
    struct Caller {
        int workerNumber;  // the "线程" number of the log lines
        CredentialCursor& cursor;
        OperationLog& log;
        // Blocks while the job is paused; false once a stop is requested.
        const std::function<bool()>& pausePoint;
        const CancelToken& cancel;
    };

    ItemFetch(GatewayRequest gateway, Transfers& transfers)
        : gateway_(std::move(gateway)), transfers_(transfers) {}

    // Fetches `itemId` with the credential at the cursor. An answer whose root has a child "msg"
    // with a non-blank text is a refusal: the cursor moves to the next credential (after the last
    // comes the first), the request is made again and a line says so. When every credential has
    // been refused in turn, the cursor is restarted, a line asks the user to pause, and the last
    // answer stays in the document untested. So an item costs at most one request more than
    // there are credentials.
    //
    // An error about the item itself (a sub code such as "isv.item-not-exist", or a missing or
    // invalid parameter) fails the item at once with the gateway's words: no other credential is
    // tried. Any other answer is taken; a failed request, such an error or an answer that does
    // not load leaves the document empty. A stop (seen at the pause point between two requests, or
    // by the running request through the cancel token) ends the fetch at once. Fails, with the
    // reason, when the document holds no accepted answer at the end.
    Status fetchItem(std::string_view itemId, const Caller& caller);

    // The answer of the last request, read by the record, description and picture stages.
    const XmlDocument& document() const { return document_; }

private:
    Status request(std::string_view itemId, const Caller& caller);

    GatewayRequest gateway_;
    Transfers& transfers_;
    XmlDocument document_;
};

}  // namespace tavelund
