#pragma once
// Addresses as the HTTP routines read them and put them on the wire. The parts of an address are
// pure functions over GBK texts: every search steps over double-byte characters, so a match never
// starts inside a GBK character.

#include <string>
#include <string_view>

namespace tavelund {

// The host: from just after the first "http://" (with case; the start of the address when there
// is none) up to the first "/" or the end. Unless `keepPort`, everything from the host's first
// ":" on is dropped. Lower-cased.
std::string urlHost(std::string_view address, bool keepPort = false);

// From the first "/" at or after the host (found without regard to case) to the end, query
// included; "/" when there is none.
std::string urlPath(std::string_view address);

// The number after the first ":" of the host with port; 80 when there is no ":". A text that is
// not a port number gives 0, which stands for the default port of the scheme.
int urlPort(std::string_view address);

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
