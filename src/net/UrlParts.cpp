/*
 * Cuts an address into host, path and port by text search, with no check that it is well formed.
 * urlPath and urlPort both build on urlHost.
 */
#include "net/UrlParts.h"

#include "text/GbkText.h"
#include "text/NumberText.h"

namespace tavelund {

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
    // The range is tested on the double, because casting one that does not fit an int is
    // undefined; 70000 gives 0.
    return port >= 0 && port <= 65535 ? static_cast<int>(port) : 0;
}

}  // namespace tavelund
