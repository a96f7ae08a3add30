#pragma once
// The command line of tavelund-sandbox:
//   tavelund-sandbox --port P [--latency-ms N] [--log FILE] [--seed N] [--refuse-key KEY:N]...
//                    [--malformed-every N] [--gateway-hang-every N] [--picture-fault-every N]
//                    [--config-answer credentials|empty|error] [--idle-close-ms N] [--ca-out FILE]
//                    [--picture-latency-ms N]
// --port 0 picks a free port; --latency-ms delays every answer; --picture-latency-ms delays the
// picture hosts' answers by N instead; --log appends a record of every
// request to FILE (see RequestLog.h); --seed chooses the catalogue; --refuse-key (repeatable)
// has the gateway refuse KEY's next N calls; --malformed-every breaks every N-th item answer;
// --gateway-hang-every leaves every N-th item answer unanswered; --picture-fault-every faults
// every N-th picture answer; --config-answer chooses what the configuration server answers;
// --idle-close-ms closes a connection that brings no request for N ms (default 5000, 0 never);
// --ca-out writes the certificate of the sandbox's TLS authority to FILE, for clients to trust.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "Catalogue.h"
#include "MarketState.h"

namespace tavelund::sandbox {

struct SandboxOptions {
    unsigned short port = 0;
    std::chrono::milliseconds latency{0};
    std::optional<std::chrono::milliseconds> pictureLatency;  // none: `latency`
    std::string logPath;
    std::chrono::milliseconds idleClose{5000};
    std::string authorityPath;  // where the TLS authority's certificate goes; empty: nowhere
    std::uint32_t seed = kDefaultSeed;
    MarketBehaviour market;
};

// Nothing on a usage error.
std::optional<SandboxOptions> parseOptions(int argc, char** argv);

}  // namespace tavelund::sandbox
