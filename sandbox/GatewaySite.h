#pragma once
// The open platform's REST gateway at "gw.localhost" + "/router/rest". It decodes the query
// (percent-encoding, "+" as a space), checks app_key against the sandbox's credentials and the
// signature exactly as clients make it (the secret, every pair but "sign" with a non-empty name
// and value sorted by name byte by byte, the secret again; MD5 in upper case over the bytes as
// decoded), and answers "taobao.item.get" for the catalogue's items in XML declared "utf-8",
// with only the fields "fields" names (itemAnswerXml), as the real gateway.
//
// Refusals, which clients take for a refused credential (the root has a non-blank "msg"):
//   <error_response><code>29</code><msg>Invalid App Key</msg></error_response>
//   code 25 "Invalid Signature"; code 7 "App Call Limited" (or the control site's text) while a
//   key is refused; code 22 "Invalid Method" for any other method.
// The time stamp is checked as the real gateway checks it, after the key and before the
// signature: "yyyy-MM-dd HH:mm:ss" of GMT+8, at most ten minutes off the sandbox's clock;
// otherwise, with the real gateway's sub code and a sub_msg giving the gateway's time,
//   <error_response><code>31</code><msg>Invalid Timestamp</msg>
//       <sub_code>isv.invalid-parameter:timestamp</sub_code><sub_msg>...</sub_msg></error_response>
//   code 30 "Missing Timestamp", sub_code "isv.missing-parameter:timestamp", when there is none.
// Errors about the item carry no "msg", so that a missing item does not look like a refused
// credential (the real gateway's "msg" would send a client round all its credentials):
//   <error_response><code>40</code><sub_code>isv.missing-parameter:num_iid</sub_code>...
//   <error_response><code>560</code><sub_code>isv.item-not-exist</sub_code>
//       <sub_msg>num_iid:<the id as decoded, XML-escaped></sub_msg></error_response>
// Every error answer ends with a "request_id" of its own, as the real gateway's do. Today's
// errors are switched on per key and per item by the control site ("/gateway-error"), checked
// after the signature, each answered as the gateway documents it:
//   ban: 7 "App Call Limited", sub_code accesscontrol.limited-by-app-access-count, sub_msg
//        "This ban will last for S more seconds"; isp: 15 "Remote service error", sub_code
//        isp.remote-service-timeout; method: 22 "Invalid Method"; permission: 11 "Insufficient
//        isv permissions", sub_code isv.permission-api-package-limit; key: 29 "Invalid App Key";
//        signature: 25 "Invalid Signature".
// With malformedEvery N, the N-th, 2N-th... item answers are broken: the odd ones of them cut
// at half their length, the even ones with a misspelt closing root tag.

#include <optional>

#include "Catalogue.h"
#include "MarketState.h"
#include "Site.h"

namespace tavelund::sandbox {

class GatewaySite : public Site {
public:
    GatewaySite(const Catalogue& catalogue, MarketState& state)
        : catalogue_(catalogue), state_(state) {}

    bool handles(const Request& request) const override;
    Response handle(const Request& request) override;

private:
    // The first switched-on error (control site "/gateway-error") for this key and item.
    std::optional<Response> switchedOnError(const std::string& appKey, const std::string& numIid);
    Response itemAnswer(const Request& request, const std::string& numIid,
                        const std::string& fields);
    // The record the gateway holds for an id: a catalogue item, or an item a shop lists.
    std::optional<CatalogueItem> itemOf(const std::string& numIid) const;
    std::string broken(std::string answer);

    const Catalogue& catalogue_;
    MarketState& state_;
};

}  // namespace tavelund::sandbox
