#pragma once
// What the sandbox's gateway and configuration server answer with besides the catalogue: the
// application credentials they know, and the behaviour that switches set at start and the
// control site changes while the sandbox runs. Read and written on the server's only thread.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ShopEdits.h"

namespace tavelund::sandbox {

struct SandboxCredential {
    std::string appKey;
    std::string appSecret;
};

// The three credentials the configuration server hands out and the gateway accepts, in this
// order: 21000001, 21000002, 21000003.
const std::vector<SandboxCredential>& sandboxCredentials();
// The secret of a known key; nothing for an unknown one.
const SandboxCredential* findCredential(const std::string& appKey);

// What "/zandle_api//app3.xml" answers.
enum class ConfigAnswer {
    Credentials,  // the three credentials
    Empty,        // a root without children
    Error,        // a 500 page that is not XML
};

// A credential the gateway refuses for its next `calls` item calls.
struct Refusal {
    int calls = 0;
    std::string msg = "App Call Limited";  // the refusal's "msg" (code 7)
};

// The errors of today's gateway that the control site can switch on, each answered as the
// gateway documents it (GatewaySite.h).
enum class GatewayError {
    Ban,               // 7, accesscontrol.limited-by-app-access-count, "This ban will last..."
    Temporary,         // 15, isp.remote-service-timeout
    UnknownMethod,     // 22 Invalid Method
    NoPermission,      // 11, isv.permission-api-package-limit
    InvalidKey,        // 29 Invalid App Key
    InvalidSignature,  // 25 Invalid Signature
};

// One switched-on error: for one key or every key, one item or every item, for its next
// `calls` answers or (-1) until it is switched off.
struct GatewayFault {
    GatewayError error = GatewayError::Ban;
    std::string appKey;  // empty: every key
    std::string numIid;  // empty: every item
    int calls = -1;
    int banSeconds = 86;  // what a ban's sub_msg names
};

// The faults of the picture hosts, in the order they take turns.
enum class PictureFault { Reset, NotFound, Endless, Cut, ServerError, Slow, Stall };
// The faults that take turns when no single kind is asked for.
inline constexpr PictureFault kPictureFaultTurns[] = {PictureFault::Reset, PictureFault::NotFound,
                                                      PictureFault::Endless, PictureFault::Cut};

struct MarketBehaviour {
    std::map<std::string, Refusal> refusals;  // by app key
    std::vector<GatewayFault> gatewayFaults;  // the first that matches a call answers it
    int malformedEvery = 0;                   // every N-th item answer is broken; 0: none
    int gatewayHangEvery = 0;                 // every N-th item answer never comes; 0: none
    // Every N-th picture answer is a fault: `pictureFaultKind`, or the turns above; 0: none.
    int pictureFaultEvery = 0;
    std::optional<PictureFault> pictureFaultKind;
    ConfigAnswer configAnswer = ConfigAnswer::Credentials;
};

struct MarketState {
    explicit MarketState(MarketBehaviour initial) : initial(initial), current(initial) {}
    // Back to what the switches set; the count of item answers starts again, and pictures
    // answered empty once are answered empty again.
    void reset() {
        current = initial;
        itemAnswers = 0;
        pictureAnswers = 0;
        picturesAnsweredEmpty.clear();
        shopEdits = {};
    }

    MarketBehaviour initial;
    MarketBehaviour current;
    int itemAnswers = 0;     // item answers given so far, for malformedEvery and gatewayHangEvery
    int pictureAnswers = 0;  // picture answers given so far, for pictureFaultEvery
    std::set<std::string>
        picturesAnsweredEmpty;  // host + " " + target, for PictureAnswer::EmptyOnce
    ShopEdits shopEdits;        // of "edited.localhost"
};

}  // namespace tavelund::sandbox
