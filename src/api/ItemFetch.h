#pragma once
// The gateway call of one export worker: fetches an item's record through the HTTP engine,
// moving on to the next credential whenever the gateway refuses one, and keeps the last answer
// in the worker's document for the stages after it. Each worker owns one, made on its thread.

#include <chrono>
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

// How long the fetch waits when the gateway asks it to.
struct GatewayPatience {
    // The longest wait for a ban of every credential to pass, whatever the gateway names.
    std::chrono::milliseconds banWaitLimit = std::chrono::minutes(10);
    // The pause before the first retry of a temporary fault; doubled before each later one.
    std::chrono::milliseconds retryPause = std::chrono::seconds(1);
    int retries = 3;
};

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
        // Waits up to a time, ending early at a pause or a stop request; false at a stop. None
        // or empty: a wait that only a stop ends.
        const std::function<bool(std::chrono::milliseconds)>* wait = nullptr;
    };

    ItemFetch(GatewayRequest gateway, Transfers& transfers, GatewayPatience patience = {})
        : gateway_(std::move(gateway)), transfers_(transfers), patience_(patience) {}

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
    //
    // Today's gateway says more, by its sub codes:
    // - a ban (code 7, "accesscontrol.*", its sub_msg naming the seconds it lasts) throttles a
    //   credential without refusing it: the next credential is tried; when every one is banned
    //   the busy line and a line naming the wait are logged, the fetch waits for the shortest ban
    //   named (at most `banWaitLimit`; a pause or a stop ends the wait) and goes on. No item
    //   fails for it.
    // - a temporary fault of the platform ("isp.*") is asked again with the same credential
    //   after `retryPause`, then twice as long each time, `retries` times at most; then the item
    //   fails in the gateway's words.
    // - what no credential can cure, the method unknown or not allowed (codes 22 and 11, sub codes
    //   "isv.permission*"), or every credential's key or signature refused (29, 25), fails the
    //   item and marks the answer incurable(): the job must end.
    Status fetchItem(std::string_view itemId, const Caller& caller);

    // Whether the last fetch met an error no credential can cure.
    bool incurable() const { return incurable_; }

    // The answer of the last request, read by the record, description and picture stages.
    const XmlDocument& document() const { return document_; }

private:
    Status request(std::string_view itemId, const Caller& caller);
    bool wait(std::chrono::milliseconds duration, const Caller& caller) const;

    GatewayRequest gateway_;
    Transfers& transfers_;
    GatewayPatience patience_;
    XmlDocument document_;
    bool incurable_ = false;
};

}  // namespace tavelund
