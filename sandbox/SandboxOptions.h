#pragma once
// The command line of tavelund-sandbox:
//   tavelund-sandbox --port P [--latency-ms N] [--log FILE]
// --port 0 picks a free port; --latency-ms delays every answer; --log appends a record of every
// request to FILE (see RequestLog.h).

#include <chrono>
#include <optional>
#include <string>

namespace tavelund::sandbox {

struct SandboxOptions {
    unsigned short port = 0;
    std::chrono::milliseconds latency{0};
    std::string logPath;
};

// Nothing on a usage error.
std::optional<SandboxOptions> parseOptions(int argc, char** argv);

}  // namespace tavelund::sandbox
