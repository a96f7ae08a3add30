#pragma once
// The address a seller typed or pasted into the address box, read as the plain address it stands
// for: spaces, tabs and line breaks around it dropped, "http://" put before an address that names
// no scheme, the scheme and the host in lower case. An https address stays https, so its pages
// are fetched as the seller gave them.

#include <optional>
#include <string>
#include <string_view>

namespace tavelund {

struct TypedAddress {
    std::string address;  // the whole address, "http://" or "https://" first
    std::string scheme;   // "http" or "https"
    // What stands between the scheme and the first "/" after it, port included: the shop's host.
    // Empty when no "/" follows, as a shop address must have one after its host.
    std::string host;
};

// Nothing when the text is no web address: a scheme other than http and https, or no host name
// (ASCII letters, digits, "-", "_" and ".", then perhaps ":" and a port) where the host belongs.
std::optional<TypedAddress> typedAddress(std::string_view boxText);

// The box's text with spaces (full-width ones too), tabs and line breaks dropped from both ends.
std::string trimmedBoxText(std::string_view boxText);

}  // namespace tavelund
