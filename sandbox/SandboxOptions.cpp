#include "SandboxOptions.h"

#include <charconv>
#include <string_view>

namespace tavelund::sandbox {
namespace {

template <typename Number>
bool readNumber(std::string_view text, Number& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::optional<SandboxOptions> parseOptions(int argc, char** argv) {
    SandboxOptions options;
    bool portGiven = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        const std::string_view value = argv[i + 1];
        long latency = 0;
        if (name == "--port" && readNumber(value, options.port)) {
            portGiven = true;
        } else if (name == "--latency-ms" && readNumber(value, latency) && latency >= 0) {
            options.latency = std::chrono::milliseconds(latency);
        } else if (name == "--log" && !value.empty()) {
            options.logPath = value;
        } else {
            return std::nullopt;
        }
    }
    if (argc % 2 == 0 || !portGiven) {
        return std::nullopt;
    }
    return options;
}

}  // namespace tavelund::sandbox
