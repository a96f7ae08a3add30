#pragma once
// How an address text, as a caller built it, goes on the wire.

#include <string>
#include <string_view>

namespace tavelund {

// Percent-encodes every byte that cannot stand in the path or query of a request line: space and
// control bytes, bytes from 0x7F up (GBK characters among them) and " < > \ ^ ` { | } [ ].
// Everything else stays as it is: "%41", "&", "=" and "#" (the fragment, which is not sent).
std::string encodeRequestText(std::string_view text);

// The whole address with everything after its host encoded as above; scheme and host stay.
std::string encodeAddress(std::string_view address);

// Where the HTTP engine sends an address. The scheme prefix decides http or https (any letter
// case; none means http, and the address is read host first); host, port and path then come from
// urlHost, urlPort and urlPath. A missing or 0 port is the scheme's default.
struct EngineTarget {
    std::string scheme;
    std::string host;
    int port = 0;
    std::string path;

    // The address handed to libcurl: scheme, lower-cased host, port and the encoded path.
    std::string url() const;
};
EngineTarget engineTarget(std::string_view address);

}  // namespace tavelund
