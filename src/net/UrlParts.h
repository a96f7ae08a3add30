#pragma once
// The parts of an address as the HTTP engine reads them. Pure functions over GBK texts: every
// search steps over double-byte characters, so a match never starts inside a GBK character.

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

}  // namespace tavelund
