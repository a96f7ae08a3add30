/*
 * Answers item queries as a signed REST gateway would. A request passes a fixed chain of checks:
 * path, key, time stamp, signature, switched-on errors, counted refusals, method; the first that
 * fails gives the answer. What passes is looked up in the catalogue, then among the shops'
 * listings, and returned as XML. The market state is shared and changed here: fault and refusal
 * counts run down, and the count of item answers decides which of them hang or come broken.
 */
#include "GatewaySite.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <initializer_list>
#include <optional>

#include "ShopCatalogue.h"
#include "text/Encoding.h"
#include "text/GbkText.h"
#include "text/Md5Text.h"
#include "text/TimeText.h"

namespace tavelund::sandbox {
namespace {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>";
constexpr auto kTimestampTolerance = std::chrono::minutes(10);

// Each character is looked at once, so the "&" of an inserted entity isn't escaped again. Quotes
// stay as they are, which suits element content but not attribute values.
std::string escaped(std::string_view text) {
    std::string result;
    for (const char c : text) {
        if (c == '&') {
            result += "&amp;";
        } else if (c == '<') {
            result += "&lt;";
        } else if (c == '>') {
            result += "&gt;";
        } else {
            result += c;
        }
    }
    return result;
}

// The declaration promises UTF-8, so text that arrived in GBK has to be converted before it gets
// here.
Response xml(const std::string& body) {
    return Response::content("text/xml;charset=UTF-8", kDeclaration + body);
}

// The gateway's id of an answer, as its error answers carry it: 13 letters and digits, a new one
// for each answer.
std::string nextRequestId() {
    static unsigned long long answered = 0;
    std::string id = "0000000000000";
    // The lowest base-36 digit goes in first and each later one before it, while a "0" drops off
    // the end, so the length stays 13. The first ids have eight digits of the number followed by
    // five zeros.
    for (unsigned long long n = 0x5a17b0c4d3ULL + ++answered * 7919; n > 0 && !id.empty();
         n /= 36) {
        id.insert(id.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36]);
        id.pop_back();
    }
    return id;
}

// The gateway's error answer: the code, then the named parts in this order, then its request id.
Response errorAnswer(int code,
                     std::initializer_list<std::pair<std::string_view, std::string_view>> parts) {
    std::string body = "<error_response><code>" + std::to_string(code) + "</code>";
    // Only the text is escaped; the names go into the tags as given, so they must be valid element
    // names.
    for (const auto& [name, text] : parts) {
        body += "<" + std::string(name) + ">" + escaped(text) + "</" + std::string(name) + ">";
    }
    return xml(body + "<request_id>" + nextRequestId() + "</request_id></error_response>");
}

// A switched-on error as the gateway documents it.
Response gatewayErrorAnswer(const GatewayFault& fault) {
    switch (fault.error) {
        case GatewayError::Ban:
            // The joined sub_msg is a temporary that the part only views. It lives until the call
            // is over, and errorAnswer has copied it into the body by then.
            return errorAnswer(
                7, {{"msg", "App Call Limited"},
                    {"sub_code", "accesscontrol.limited-by-app-access-count"},
                    {"sub_msg", "This ban will last for " + std::to_string(fault.banSeconds) +
                                    " more seconds"}});
        case GatewayError::Temporary:
            return errorAnswer(15, {{"msg", "Remote service error"},
                                    {"sub_code", "isp.remote-service-timeout"},
                                    {"sub_msg", "The remote service timed out"}});
        case GatewayError::UnknownMethod:
            return errorAnswer(22, {{"msg", "Invalid Method"}});
        case GatewayError::NoPermission:
            return errorAnswer(11, {{"msg", "Insufficient isv permissions"},
                                    {"sub_code", "isv.permission-api-package-limit"},
                                    {"sub_msg", "scope ids is 11655 19 20"}});
        case GatewayError::InvalidKey:
            return errorAnswer(29, {{"msg", "Invalid App Key"}});
        case GatewayError::InvalidSignature:
            // Leaves the switch for the return below, which also gives the function an answer for
            // a value that matches no case.
            break;
    }
    return errorAnswer(25, {{"msg", "Invalid Signature"}});
}

Response refusal(int code, std::string_view msg) {
    return errorAnswer(code, {{"msg", msg}});
}

Response itemError(int code, std::string_view msg, std::string_view subCode,
                   std::string_view subMsg) {
    return errorAnswer(code, {{"msg", msg}, {"sub_code", subCode}, {"sub_msg", subMsg}});
}

// "yyyy-MM-dd HH:mm:ss" read as a GMT+8 wall clock; none when the text has another form or names
// no real date and time.
std::optional<std::chrono::sys_seconds> gatewayTimeOf(std::string_view stamp) {
    using namespace std::chrono;
    // A "0" in the form stands for any digit; every other character must match exactly. The size
    // check before the loop keeps the indexing within the stamp.
    constexpr std::string_view kForm = "0000-00-00 00:00:00";
    if (stamp.size() != kForm.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < kForm.size(); ++i) {
        const bool digit = stamp[i] >= '0' && stamp[i] <= '9';
        if (kForm[i] == '0' ? !digit : stamp[i] != kForm[i]) {
            return std::nullopt;
        }
    }
    const auto number = [stamp](std::size_t at, std::size_t length) {
        int value = 0;
        std::from_chars(stamp.data() + at, stamp.data() + at + length, value);
        return value;
    };
    // All these positions are known to hold digits by now, so number can't fail; whether the
    // values make a real date is checked next.
    const year_month_day date{year(number(0, 4)), month(static_cast<unsigned>(number(5, 2))),
                              day(static_cast<unsigned>(number(8, 2)))};
    const int hour = number(11, 2);
    const int minute = number(14, 2);
    const int second = number(17, 2);
    // The form alone would let "2023-02-30" or second 60 through.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    // GMT+8 is eight hours ahead of UTC, and hour - 8 may go negative: 05:00 on 1 March gives -3
    // hours, which is 21:00 UTC on the last day of February.
    return sys_days(date) + hours(hour - 8) + minutes(minute) + seconds(second);
}

// As the real gateway: the time stamp must be GMT+8 and at most ten minutes off its clock.
std::optional<Response> timestampRefusal(std::string_view stamp) {
    using namespace std::chrono;
    if (stamp.empty()) {
        return errorAnswer(30, {{"msg", "Missing Timestamp"},
                                {"sub_code", "isv.missing-parameter:timestamp"},
                                {"sub_msg", "Missing Required Arguments:timestamp"}});
    }
    const auto now = system_clock::now();
    const std::optional<sys_seconds> sent = gatewayTimeOf(stamp);
    // An empty result means the stamp is accepted. Both times are in whole seconds and the limit
    // is inclusive: 600 seconds off passes, 601 is refused. A stamp that can't be read falls
    // through to the same refusal as one too far off.
    if (sent && abs(*sent - floor<seconds>(now)) <= kTimestampTolerance) {
        return std::nullopt;
    }
    // Clients send GBK; the answer is UTF-8.
    return errorAnswer(
        31, {{"msg", "Invalid Timestamp"},
             {"sub_code", "isv.invalid-parameter:timestamp"},
             {"sub_msg", "timestamp " + gbkToUtf8(stamp) + " is not within 10 minutes of GMT+8 " +
                             gatewayTimestamp(chinaTime(now))}});
}

// The first pair of that name counts. An absent parameter and an empty one look the same to the
// caller.
std::string valueOf(const HeaderFields& pairs, std::string_view name) {
    const auto found = std::find_if(pairs.begin(), pairs.end(),
                                    [name](const auto& pair) { return pair.first == name; });
    return found == pairs.end() ? std::string() : found->second;
}

// Takes the pairs by value because it removes and sorts them, while the caller still reads its
// own. With secret "s" and the pairs b=2, a=1, c= and sign=X, the text hashed is "sa1b2s".
std::string signatureOf(HeaderFields pairs, std::string_view secret) {
    std::erase_if(pairs, [](const auto& pair) {
        return pair.first == "sign" || pair.first.empty() || pair.second.empty();
    });
    // std::string compares bytes as unsigned values, a prefix first.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text(secret);
    for (const auto& [name, value] : pairs) {
        text += name + value;
    }
    text += secret;
    std::string digest = md5Text(text);
    // The caller compares the digest exactly, so a client that signs in lower case is refused.
    std::transform(digest.begin(), digest.end(), digest.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return digest;
}

// The port the client reached the gateway on; the pictures of the answer are served there too.
unsigned short portOf(const Request& request) {
    const std::string host = request.header("Host");
    const std::size_t colon = host.rfind(':');
    // Stays 80 when the header has no colon, or when what follows it is no number or is too large
    // for a port, since from_chars then leaves the variable alone.
    unsigned short port = 80;
    if (colon != std::string::npos) {
        std::from_chars(host.data() + colon + 1, host.data() + host.size(), port);
    }
    return port;
}

}  // namespace

bool GatewaySite::handles(const Request& request) const {
    return request.host() == "gw.localhost";
}

Response GatewaySite::handle(const Request& request) {
    if (request.path() != "/router/rest") {
        return Response::content("text/html", "<html><body>no such page</body></html>", 404);
    }
    // Parameters are taken from the query alone; the request's body isn't read. The values hold
    // the decoded bytes, which are also what the signature is made over.
    const HeaderFields pairs = request.decodedQuery();
    const std::string appKey = valueOf(pairs, "app_key");
    const SandboxCredential* credential = findCredential(appKey);
    if (credential == nullptr) {
        return refusal(29, "Invalid App Key");
    }
    if (std::optional<Response> refused = timestampRefusal(valueOf(pairs, "timestamp"))) {
        return *std::move(refused);
    }
    if (valueOf(pairs, "sign") != signatureOf(pairs, credential->appSecret)) {
        return refusal(25, "Invalid Signature");
    }
    // Placed after the signature check, so a badly signed request doesn't use up a counted error.
    if (std::optional<Response> faulted = switchedOnError(appKey, valueOf(pairs, "num_iid"))) {
        return *std::move(faulted);
    }
    // With calls at 2, two requests of this key are refused and the third passes; the entry stays,
    // at 0. The method is checked later, so a request with a wrong method uses up a refusal too.
    if (const auto refused = state_.current.refusals.find(appKey);
        refused != state_.current.refusals.end() && refused->second.calls > 0) {
        --refused->second.calls;
        return refusal(7, refused->second.msg);
    }
    if (valueOf(pairs, "method") != "taobao.item.get") {
        return refusal(22, "Invalid Method");
    }
    return itemAnswer(request, valueOf(pairs, "num_iid"), valueOf(pairs, "fields"));
}

std::optional<Response> GatewaySite::switchedOnError(const std::string& appKey,
                                                     const std::string& numIid) {
    for (GatewayFault& fault : state_.current.gatewayFaults) {
        // A count of 0 is spent, and an empty key or item in the fault matches every request. The
        // first fault that fits wins, and only its count changes.
        if (fault.calls == 0 || (!fault.appKey.empty() && fault.appKey != appKey) ||
            (!fault.numIid.empty() && fault.numIid != numIid)) {
            continue;
        }
        // A negative count isn't lowered, so such a fault stays on until the state is changed
        // elsewhere.
        if (fault.calls > 0) {
            --fault.calls;
        }
        return gatewayErrorAnswer(fault);
    }
    return std::nullopt;
}

Response GatewaySite::itemAnswer(const Request& request, const std::string& numIid,
                                 const std::string& fields) {
    if (numIid.empty()) {
        return itemError(40, "Missing Required Arguments", "isv.missing-parameter:num_iid",
                         "Missing Required Arguments:num_iid");
    }
    const std::optional<CatalogueItem> item = itemOf(numIid);
    if (!item) {
        // Clients send GBK; the answer is UTF-8.
        return itemError(560, "Remote service error", "isv.item-not-exist",
                         "num_iid:" + gbkToUtf8(numIid));
    }
    Response response =
        Response::content("text/xml;charset=UTF-8", itemAnswerXml(*item, portOf(request), fields));
    // Only answers for an item that was found are counted; the errors above return earlier.
    // Hanging is tested before breaking: with gatewayHangEvery 3 and malformedEvery 2, the sixth
    // answer hangs, yet it still counts for both rhythms.
    ++state_.itemAnswers;
    if (const int hangEvery = state_.current.gatewayHangEvery;
        hangEvery > 0 && state_.itemAnswers % hangEvery == 0) {
        return Response::delivered(Response::Delivery::Hang);
    }
    const int every = state_.current.malformedEvery;
    if (every > 0 && state_.itemAnswers % every == 0) {
        response.body = broken(std::move(response.body));
    }
    return response;
}

std::optional<CatalogueItem> GatewaySite::itemOf(const std::string& numIid) const {
    if (const CatalogueItem* item = catalogue_.find(numIid)) {
        return *item;
    }
    // An item a shop lists: one of the catalogue's records under the shop's id, title and
    // price, so that a collected shop exports.
    std::optional<ShopListing> listing = editedListingOf(numIid, state_.shopEdits);
    if (!listing) {
        listing = listingOf(numIid);
    }
    if (!listing) {
        return std::nullopt;
    }
    // std::stoull throws on text that doesn't start with a number, so this must stay behind the
    // check that a listing was found.
    CatalogueItem item = catalogue_.recordOfShopItem(std::stoull(numIid));
    item.numIid = numIid;
    item.title = gbkToUtf8(listing->title);
    item.titleInCdata = false;
    item.setPrice(gbkToUtf8(trimSpaces(listing->price)));
    // Comes last, so that the edit works on the finished record and isn't overwritten by the
    // listing's title and price.
    applyItemEdit(item, state_.shopEdits);
    return item;
}

std::string GatewaySite::broken(std::string answer) {
    // Needs malformedEvery above 0, which the caller has checked. With 5, the fifth answer gives 1
    // and is cut in half; the tenth gives 2 and gets the misspelt tag.
    const int fault = state_.itemAnswers / state_.current.malformedEvery;
    if (fault % 2 == 1) {
        answer.resize(answer.size() / 2);
        return answer;
    }
    const std::string close = "</item_get_response>";
    // The answer must contain the closing tag: if rfind found nothing, replace would throw
    // std::out_of_range.
    return answer.replace(answer.rfind(close), close.size(), "</item_get_respons>");
}

}  // namespace tavelund::sandbox
