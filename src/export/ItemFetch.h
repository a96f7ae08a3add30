#pragma once
// The gateway stage of one export worker: fetches an item's record through the HTTP engine,
// moving on to the next credential whenever the gateway refuses one, and keeps the last answer
// in the worker's document for the stages after it.
//
// Each worker owns one, made on its thread by the ItemStagesFactory:
//
//     ItemFetch fetch{GatewayRequest(serviceSettings.gatewayEndpoint)};
//     fetch.fetchItem(context);                               // the "fetch" stage
//     fetch.document().text("item_get_response/item/title");  // the stages after it

#include "api/GatewayRequest.h"
#include "api/XmlDocument.h"
#include "export/WorkerContext.h"

namespace tavelund {

class ItemFetch {
public:
    explicit ItemFetch(GatewayRequest gateway) : gateway_(std::move(gateway)) {}

    // Fetches `context.itemId` with the credential at `context.credentialCursor`. An answer
    // whose root has a child "msg" with a non-blank text is a refusal: the cursor moves to the
    // next credential (after the last comes the first), the request is made again and a line
    // says so. When every credential has been refused in turn, the cursor is set to 0, a line
    // asks the user to pause, and the last answer stays in the document untested. So an item
    // costs at most one request more than there are credentials.
    //
    // Any other answer is taken; a failed request or an answer that does not load leaves the
    // document empty. A stop (seen at the pause point between two requests, or by the running
    // request through the cancel token) ends the fetch at once.
    void fetchItem(WorkerContext& context);

    // The answer of the last request, read by the record, description and picture stages.
    const XmlDocument& document() const { return document_; }

private:
    void request(const WorkerContext& context);

    GatewayRequest gateway_;
    XmlDocument document_;
};

}  // namespace tavelund
