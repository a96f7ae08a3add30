/*
 * Cuts GBK addresses into host, port and path and percent-encodes what goes on the wire. urlHost
 * makes the basic cut, and urlPath and urlPort start from its result. engineTarget settles the
 * scheme prefix first and then calls all three; EngineTarget::url joins the parts again and
 * encodes the path only at that point.
 */
#include "net/Address.h"

#include <algorithm>

#include "text/GbkText.h"
#include "text/NumberText.h"
#include "text/PercentEncoding.h"

namespace tavelund {
namespace {

bool needsEncoding(unsigned char byte) {
    static constexpr std::string_view kForbidden = "\"<>\\^`{|}[]";
    // "%" is not in the list, so encoding a text a second time leaves it unchanged.
    return byte <= 0x20 || byte >= 0x7F || kForbidden.find(static_cast<char>(byte)) != kNotFound;
}

// Only `text` is lower-cased, so `prefix` must be given in lower case.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return asciiLower(text.substr(0, prefix.size())) == prefix;
}

}  // namespace

std::string urlHost(std::string_view address, bool keepPort) {
    static constexpr std::string_view kScheme = "http://";
    const std::size_t scheme = findText(address, kScheme);
    const std::size_t start = scheme == kNotFound ? 0 : scheme + kScheme.size();
    const std::size_t slash = findText(address, "/", start);
    std::string_view host =
        address.substr(start, slash == kNotFound ? std::string_view::npos : slash - start);
    if (!keepPort) {
        host = host.substr(0, findText(host, ":"));
    }
    return asciiLower(host);
}

std::string urlPath(std::string_view address) {
    const std::string host = urlHost(address, false);
    // An empty host is found where the search starts, as a text search finds an empty needle.
    const std::size_t at = host.empty() ? 0 : findTextIgnoringCase(address, host);
    const std::size_t slash = at == kNotFound ? kNotFound : findText(address, "/", at);
    return slash == kNotFound ? std::string("/") : std::string(address.substr(slash));
}

int urlPort(std::string_view address) {
    const std::string host = urlHost(address, true);
    const std::size_t colon = findText(host, ":");
    if (colon == kNotFound) {
        return 80;
    }
    const double port = readNumber(std::string_view(host).substr(colon + 1));
    // The range is tested on the double, before the cast, because converting a value that an int
    // cannot hold is undefined. A value of 65535 passes, 70000 gives 0.
    return port >= 0 && port <= 65535 ? static_cast<int>(port) : 0;
}

std::string encodeRequestText(std::string_view text) {
    return percentEncodeWhere(text, needsEncoding);
}

std::string encodeAddress(std::string_view address) {
    const std::size_t scheme = address.find("://");
    const std::size_t hostStart = scheme == kNotFound ? 0 : scheme + 3;
    // These three marks lie below 0x40, where no second byte of a GBK character falls, so a plain
    // byte search is enough here. Without the min, an address that ends with its host would make
    // the later substr throw.
    const std::size_t hostEnd = std::min(address.find_first_of("/?#", hostStart), address.size());
    return std::string(address.substr(0, hostEnd)) + encodeRequestText(address.substr(hostEnd));
}

EngineTarget engineTarget(std::string_view address) {
    static constexpr std::string_view kHttp = "http://";
    static constexpr std::string_view kHttps = "https://";
    EngineTarget target;
    std::string_view rest = address;
    if (startsWithIgnoringCase(address, kHttps)) {
        target.scheme = "https";
        rest.remove_prefix(kHttps.size());
    } else {
        target.scheme = "http";
        if (startsWithIgnoringCase(address, kHttp)) {
            rest.remove_prefix(kHttp.size());
        }
    }
    // The helpers read the host after the first "http://"; giving every address that prefix keeps
    // an "http://" inside a query from being taken for the start of the host.
    const std::string plain = std::string(kHttp) + std::string(rest);
    target.host = urlHost(plain, false);
    target.path = urlPath(plain);
    // urlPort answers 80 when there is no colon, even for https, so the colon is looked for first
    // and a missing port becomes 0, to be replaced by the scheme's default.
    const bool portGiven = findText(urlHost(plain, true), ":") != kNotFound;
    target.port = portGiven ? urlPort(plain) : 0;
    if (target.port == 0) {
        target.port = target.scheme == "https" ? 443 : 80;
    }
    return target;
}

std::string EngineTarget::url() const {
    return scheme + "://" + host + ":" + std::to_string(port) + encodeRequestText(path);
}

}  // namespace tavelund
