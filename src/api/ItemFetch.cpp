#include "api/ItemFetch.h"

#include <algorithm>
#include <optional>

#include "net/HttpEngine.h"
#include "text/Encoding.h"
#include "text/GbkText.h"
#include "text/SystemTexts.h"

namespace tavelund {
namespace {

// The sub codes of errors about the request itself (the item is gone, a parameter is missing or
// wrong): every credential gets the same answer, so trying the others would only hide it.
constexpr std::string_view kItemErrorCodes[] = {"isv.item-", "isv.missing-parameter",
                                                "isv.invalid-parameter"};

// The gateway's own words for such an error (UTF-8); none for any other answer.
std::optional<std::string> itemErrorOf(const XmlDocument& answer) {
    const std::string subCode = answer.text("@1/sub_code");
    const bool aboutTheItem = std::ranges::any_of(
        kItemErrorCodes, [&](std::string_view code) { return subCode.starts_with(code); });
    if (!aboutTheItem) {
        return std::nullopt;
    }
    return gbkToUtf8("the gateway answered " + answer.text("@1/code") + " " +
                     answer.text("@1/msg") + ": " + subCode + " " + answer.text("@1/sub_msg"));
}

}  // namespace

Status ItemFetch::fetchItem(std::string_view itemId, const Caller& caller) {
    const int credentialCount = caller.cursor.credentials().size();
    Status fetched = request(itemId, caller);
    int refusals = 0;
    while (!isWhiteSpace(document_.text("@1/msg"))) {
        caller.cursor.advance();
        ++refusals;
        if (!caller.pausePoint()) {
            return Failure{"stopped"};
        }
        fetched = request(itemId, caller);
        caller.log.write(systemText(Text::GatewayRefused, caller.workerNumber));
        if (refusals == credentialCount) {
            caller.cursor.restart();
            caller.log.write(systemText(Text::GatewayBusy, caller.workerNumber));
            const std::string refusal = document_.text("@1/msg");
            return refusal.empty() ? fetched
                                   : Status(Failure{"the gateway refused every credential: " +
                                                    gbkToUtf8(refusal)});
        }
    }
    return fetched;
}

Status ItemFetch::request(std::string_view itemId, const Caller& caller) {
    const std::string address = gateway_.itemGetUrl(itemId, caller.cursor.credential());
    const Result<HttpAnswer> answer = HttpEngine::fetch(transfers_, address, &caller.cancel);
    if (!answer) {
        document_.clear();
        return answer.status();
    }
    const std::string_view text = std::string_view(answer->body).substr(0, answer->body.find('\0'));
    Status loaded = document_.load(text);
    if (!loaded) {
        return Failure{"the gateway's answer is not readable XML: " + loaded.reason()};
    }
    if (std::optional<std::string> error = itemErrorOf(document_)) {
        document_.clear();
        return Failure{*error};
    }
    return {};
}

}  // namespace tavelund
