/*
 * Turns the query of a request into a change of the shared market state, which the other sites
 * read when they answer. A branch reads its values first and writes them when they are valid, so a
 * refused request leaves the earlier setting in force. `done` carries the outcome to the single
 * return at the end. The two listing paths return before that and change nothing.
 */
#include "ControlSite.h"

#include <charconv>
#include <optional>

namespace tavelund::sandbox {
namespace {

// The first match wins when a key is repeated. A key that is present without a value gives an
// empty string, a missing one gives nothing, and callers use that difference to tell "left out"
// from "blank".
std::optional<std::string> parameter(const Request& request, std::string_view key) {
    for (const auto& [name, value] : request.decodedQuery()) {
        if (name == key) {
            return value;
        }
    }
    return std::nullopt;
}

// A whole number from 0 up; nothing otherwise.
std::optional<int> count(const Request& request, std::string_view key) {
    // A missing key is read as empty text, which `from_chars` rejects, so missing and blank values
    // both end as nothing.
    const std::string text = parameter(request, key).value_or("");
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "5x" stops early and is refused. "-1" parses but fails the
    // last test, and a number too large for an int reports an error.
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

// Names are matched exactly, case included; an unknown one gives nothing, which the caller turns
// into a 400.
std::optional<PictureFault> pictureFaultNamed(std::string_view name) {
    static const std::pair<std::string_view, PictureFault> kNames[] = {
        {"reset", PictureFault::Reset},     {"404", PictureFault::NotFound},
        {"endless", PictureFault::Endless}, {"cut", PictureFault::Cut},
        {"500", PictureFault::ServerError}, {"slow", PictureFault::Slow},
        {"stall", PictureFault::Stall},
    };
    for (const auto& [known, fault] : kNames) {
        if (known == name) {
            return fault;
        }
    }
    return std::nullopt;
}

std::optional<GatewayError> gatewayErrorNamed(std::string_view name) {
    static const std::pair<std::string_view, GatewayError> kNames[] = {
        {"ban", GatewayError::Ban},
        {"isp", GatewayError::Temporary},
        {"method", GatewayError::UnknownMethod},
        {"permission", GatewayError::NoPermission},
        {"key", GatewayError::InvalidKey},
        {"signature", GatewayError::InvalidSignature},
    };
    for (const auto& [known, error] : kNames) {
        if (known == name) {
            return error;
        }
    }
    return std::nullopt;
}

// "/gateway-error?error=E[&app_key=K][&num_iid=N][&calls=C][&seconds=S]"; "error=none" switches
// every such error off.
bool switchGatewayError(const Request& request, MarketBehaviour& current) {
    const std::string name = parameter(request, "error").value_or("");
    if (name == "none") {
        current.gatewayFaults.clear();
        return true;
    }
    const std::optional<GatewayError> error = gatewayErrorNamed(name);
    // An absent parameter takes the default, while one that is present but unreadable gives
    // nothing and refuses the request. `count` never returns a negative number, so a stored -1 can
    // come only from leaving "calls" out.
    const std::optional<int> calls =
        parameter(request, "calls") ? count(request, "calls") : std::optional<int>(-1);
    const std::optional<int> seconds =
        parameter(request, "seconds") ? count(request, "seconds") : std::optional<int>(86);
    if (!error || !calls || !seconds) {
        return false;
    }
    // Faults add up: a second request appends to the list and does not replace the first. A filter
    // left out is stored as an empty string.
    current.gatewayFaults.push_back({*error, parameter(request, "app_key").value_or(""),
                                     parameter(request, "num_iid").value_or(""), *calls, *seconds});
    return true;
}

}  // namespace

// `answer` is written only for a known word. The caller passes the live setting, so a failed read
// must leave it alone.
bool readConfigAnswer(std::string_view text, ConfigAnswer& answer) {
    if (text == "credentials") {
        answer = ConfigAnswer::Credentials;
    } else if (text == "empty") {
        answer = ConfigAnswer::Empty;
    } else if (text == "error") {
        answer = ConfigAnswer::Error;
    } else {
        return false;
    }
    return true;
}

bool ControlSite::handles(const Request& request) const {
    return request.host() == "control.localhost";
}

Response ControlSite::handle(const Request& request) {
    const std::string path = request.path();
    if (path == "/items" || path == "/limit-items") {
        // The limit showcases apart: lists made from "/items" (the benchmarks') keep their pace.
        std::string ids;
        for (const CatalogueItem& item :
             path == "/items" ? catalogue_.listedItems() : catalogue_.limitShowcases()) {
            ids += item.numIid + "\n";
        }
        return Response::content("text/plain", ids);
    }
    // A reference, not a copy: the assignments below take effect at once.
    MarketBehaviour& current = state_.current;
    bool done = false;
    if (path == "/refuse") {
        const std::string appKey = parameter(request, "app_key").value_or("");
        const std::optional<int> calls = count(request, "calls");
        done = !appKey.empty() && calls.has_value();
        if (done) {
            Refusal refusal{*calls};
            // Without "msg" the default of `Refusal` stands; a blank "msg" is present and so
            // replaces it.
            if (const std::optional<std::string> msg = parameter(request, "msg")) {
                refusal.msg = *msg;
            }
            // Replaces an earlier refusal of the same key: "calls=3" followed by "calls=1" stores
            // 1, not 4.
            current.refusals[appKey] = refusal;
        }
    } else if (path == "/gateway-error") {
        done = switchGatewayError(request, current);
    } else if (path == "/malformed") {
        const std::optional<int> every = count(request, "every");
        done = every.has_value();
        // On a bad value the setting is assigned to itself, so the 400 goes with an unchanged
        // state.
        current.malformedEvery = every.value_or(current.malformedEvery);
    } else if (path == "/gateway-hang") {
        const std::optional<int> every = count(request, "every");
        done = every.has_value();
        current.gatewayHangEvery = every.value_or(current.gatewayHangEvery);
    } else if (path == "/picture-faults") {
        const std::optional<int> every = count(request, "every");
        const std::optional<std::string> kind = parameter(request, "kind");
        const std::optional<PictureFault> fault = kind ? pictureFaultNamed(*kind) : std::nullopt;
        // "kind" may be left out, but an unknown one fails the request even when "every" is good.
        // Leaving it out also clears a kind set earlier, since `fault` is then empty.
        done = every.has_value() && (!kind || fault);
        if (done) {
            current.pictureFaultEvery = *every;
            current.pictureFaultKind = fault;
        }
    } else if (path == "/config") {
        done = readConfigAnswer(parameter(request, "answer").value_or(""), current.configAnswer);
    } else if (path == "/shop-edit") {
        done = editShop(request, state_.shopEdits);
    } else if (path == "/reset") {
        state_.reset();
        done = true;
    }
    // A path that matched no branch leaves `done` false, so it too gets 400, not 404.
    return done ? Response::content("text/plain", "ok")
                : Response::content("text/plain", "bad request", 400);
}

}  // namespace tavelund::sandbox
