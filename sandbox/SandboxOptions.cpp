/*
 * Turns the command line into a SandboxOptions, or into nothing at the first switch or value it
 * cannot read. parseOptions walks the arguments in pairs, handles --port itself because that one
 * must be given, and passes the other pairs to readSwitch. The helpers report failure as false;
 * whatever was written to the options by then is discarded with them.
 */
#include "SandboxOptions.h"

#include <charconv>
#include <string_view>

#include "ControlSite.h"

namespace tavelund::sandbox {
namespace {

template <typename Number>
bool readNumber(std::string_view text, Number& number) {
    // from_chars skips no blanks and takes no leading plus. The end check below also refuses
    // trailing text, so "12x" fails although 12 was read. The range is that of Number: 70000 does
    // not fit the port's unsigned short.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

bool readMilliseconds(std::string_view text, std::chrono::milliseconds& duration) {
    long milliseconds = 0;
    if (!readNumber(text, milliseconds) || milliseconds < 0) {
        return false;
    }
    duration = std::chrono::milliseconds(milliseconds);
    return true;
}

bool readPictureLatency(std::string_view text, SandboxOptions& options) {
    std::chrono::milliseconds latency{0};
    if (!readMilliseconds(text, latency)) {
        return false;
    }
    options.pictureLatency = latency;
    return true;
}

// "KEY:N", N from 1 up; the key may hold ":" itself.
bool readRefusal(std::string_view text, MarketBehaviour& market) {
    const std::size_t colon = text.rfind(':');
    Refusal refusal;
    // Searching from the right leaves earlier colons in the key: "a:b:3" gives "a:b" and 3 calls.
    // The npos test must come before substr, since npos + 1 wraps to 0 and a bare "5" would pass
    // as a count.
    if (colon == 0 || colon == std::string_view::npos ||
        !readNumber(text.substr(colon + 1), refusal.calls) || refusal.calls < 1) {
        return false;
    }
    // A key given twice keeps its last count.
    market.refusals[std::string(text.substr(0, colon))] = refusal;
    return true;
}

// One switch and its value; false when either is not understood.
bool readSwitch(std::string_view name, std::string_view value, SandboxOptions& options) {
    if (name == "--latency-ms") {
        return readMilliseconds(value, options.latency);
    }
    if (name == "--picture-latency-ms") {
        return readPictureLatency(value, options);
    }
    if (name == "--idle-close-ms") {
        return readMilliseconds(value, options.idleClose);
    }
    if (name == "--ca-out") {
        options.authorityPath = value;
        return !value.empty();
    }
    if (name == "--log") {
        options.logPath = value;
        return !value.empty();
    }
    if (name == "--seed") {
        return readNumber(value, options.seed);
    }
    if (name == "--refuse-key") {
        return readRefusal(value, options.market);
    }
    if (name == "--malformed-every") {
        return readNumber(value, options.market.malformedEvery) &&
               options.market.malformedEvery >= 0;
    }
    if (name == "--gateway-hang-every") {
        return readNumber(value, options.market.gatewayHangEvery) &&
               options.market.gatewayHangEvery >= 0;
    }
    if (name == "--picture-fault-every") {
        return readNumber(value, options.market.pictureFaultEvery) &&
               options.market.pictureFaultEvery >= 0;
    }
    if (name == "--config-answer") {
        return readConfigAnswer(value, options.market.configAnswer);
    }
    return false;
}

}  // namespace

std::optional<SandboxOptions> parseOptions(int argc, char** argv) {
    SandboxOptions options;
    bool portGiven = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        const std::string_view value = argv[i + 1];
        if (name == "--port") {
            portGiven = readNumber(value, options.port);
            if (!portGiven) {
                return std::nullopt;
            }
        } else if (!readSwitch(name, value, options)) {
            return std::nullopt;
        }
    }
    // The program name counts in argc, so complete pairs make it odd; an even argc means a last
    // switch without a value, which the loop did not look at.
    if (argc % 2 == 0 || !portGiven) {
        return std::nullopt;
    }
    return options;
}

}  // namespace tavelund::sandbox
