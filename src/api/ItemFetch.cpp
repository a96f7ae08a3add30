#include "api/ItemFetch.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <mutex>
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

// What an answer that is not an item asks of the fetch.
enum class Refusal {
    None,        // an item, or no answer worth another request
    Credential,  // the old way: another credential may be accepted
    Key,         // this credential's key or signature refused (29, 25)
    Ban,         // this credential throttled for a while
    Temporary,   // a fault of the platform: the same request again shortly
    Incurable,   // the method unknown or not allowed: no credential helps
};

Refusal refusalOf(const XmlDocument& answer) {
    if (isWhiteSpace(answer.text("@1/msg")) && answer.text("@1/sub_code").empty()) {
        return Refusal::None;
    }
    const std::string code = answer.text("@1/code");
    const std::string subCode = answer.text("@1/sub_code");
    if (subCode.starts_with("isp.")) {
        return Refusal::Temporary;
    }
    if (code == "7" && subCode.starts_with("accesscontrol.")) {
        return Refusal::Ban;
    }
    if (code == "22" || code == "11" || subCode.starts_with("isv.permission")) {
        return Refusal::Incurable;
    }
    if (code == "29" || code == "25") {
        return Refusal::Key;
    }
    return isWhiteSpace(answer.text("@1/msg")) ? Refusal::None : Refusal::Credential;
}

// The gateway's words for its answer (UTF-8): code, msg, sub code and sub msg as given.
std::string wordsOf(const XmlDocument& answer) {
    std::string words = answer.text("@1/code") + " " + answer.text("@1/msg");
    if (const std::string subCode = answer.text("@1/sub_code"); !subCode.empty()) {
        words += ": " + subCode + " " + answer.text("@1/sub_msg");
    }
    return gbkToUtf8(words);
}

// The seconds a ban lasts, from its sub_msg ("This ban will last for 86 more seconds"); none
// when it names none.
std::optional<std::chrono::milliseconds> banOf(const XmlDocument& answer) {
    const std::string subMsg = answer.text("@1/sub_msg");
    const std::size_t digits = subMsg.find_first_of("0123456789");
    if (digits == std::string::npos) {
        return std::nullopt;
    }
    long long seconds = 0;
    std::from_chars(subMsg.data() + digits, subMsg.data() + subMsg.size(), seconds);
    return std::chrono::seconds(seconds);
}

}  // namespace

Status ItemFetch::fetchItem(std::string_view itemId, const Caller& caller) {
    using std::chrono::milliseconds;
    incurable_ = false;
    const int credentialCount = caller.cursor.credentials().size();
    Status fetched = request(itemId, caller);
    int refusals = 0;
    bool onlyKeys = true;  // every refusal of this cycle refused the key or the signature
    int retries = 0;
    int banned = 0;
    milliseconds shortestBan = milliseconds::max();  // of the bans named since the last wait
    for (;;) {
        const Refusal refusal = refusalOf(document_);
        if (refusal == Refusal::None) {
            return fetched;
        }
        if (refusal == Refusal::Incurable) {
            incurable_ = true;
            return Failure{"the gateway refused the application: " + wordsOf(document_)};
        }
        if (refusal == Refusal::Temporary) {
            if (retries == patience_.retries) {
                return Failure{"the gateway answered " + wordsOf(document_)};
            }
            if (!wait(patience_.retryPause * (1 << retries++), caller)) {
                return Failure{"stopped"};
            }
        } else if (refusal == Refusal::Ban) {
            const milliseconds ban = banOf(document_).value_or(patience_.banWaitLimit);
            shortestBan = std::min(shortestBan, ban);
            if (++banned < credentialCount) {
                caller.cursor.advance();
            } else {
                const milliseconds waiting = std::min(shortestBan, patience_.banWaitLimit);
                caller.log.write(systemText(Text::GatewayBusy, caller.workerNumber));
                caller.log.write(
                    systemText(Text::GatewayBanWait, caller.workerNumber,
                               std::chrono::duration_cast<std::chrono::seconds>(waiting).count()));
                if (!wait(waiting, caller)) {
                    return Failure{"stopped"};
                }
                banned = 0;
                shortestBan = milliseconds::max();
            }
        } else {
            onlyKeys = onlyKeys && refusal == Refusal::Key;
            caller.cursor.advance();
            ++refusals;
        }
        if (!caller.pausePoint()) {
            return Failure{"stopped"};
        }
        fetched = request(itemId, caller);
        if (refusal != Refusal::Credential && refusal != Refusal::Key) {
            continue;
        }
        caller.log.write(systemText(Text::GatewayRefused, caller.workerNumber));
        if (refusals == credentialCount) {
            caller.cursor.restart();
            if (onlyKeys && refusalOf(document_) == Refusal::Key) {
                incurable_ = true;
                return Failure{"the gateway refused every credential: " + wordsOf(document_)};
            }
            caller.log.write(systemText(Text::GatewayBusy, caller.workerNumber));
            const std::string refused = document_.text("@1/msg");
            return refusalOf(document_) == Refusal::None
                       ? fetched
                       : Status(Failure{"the gateway refused every credential: " +
                                        gbkToUtf8(refused)});
        }
    }
}

bool ItemFetch::wait(std::chrono::milliseconds duration, const Caller& caller) const {
    if (caller.wait != nullptr && *caller.wait) {
        return (*caller.wait)(duration) && !caller.cancel.cancelled();
    }
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock lock(mutex);
    woken.wait_for(lock, caller.cancel.stopToken(), duration, [] { return false; });
    return !caller.cancel.cancelled();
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
