/*
 * Takes a raw request apart into the pieces the sites choose and answer by, and builds the two
 * usual kinds of answer. Path and query are cut from the target afresh at each call, with nothing
 * cached. Both query readers share one pair walker, whose visitor returns false to stop; one reads
 * raw text, the other decodes.
 */
#include "Exchange.h"

#include "text/PercentEncoding.h"

#include "text/GbkText.h"

namespace tavelund::sandbox {

std::string Request::header(std::string_view name) const {
    const std::string wanted = asciiLower(name);
    for (const auto& [fieldName, value] : headers) {
        if (asciiLower(fieldName) == wanted) {
            return value;
        }
    }
    return {};
}

std::string Request::host() const {
    const std::string hostPort = asciiLower(header("Host"));
    // Without a port, find gives npos and substr keeps the whole text.
    return hostPort.substr(0, hostPort.find(':'));
}

std::string Request::path() const {
    std::string_view rest = target;
    // Only a target that does not start with "/" is in absolute form: an address may stand in
    // the query of another.
    if (const std::size_t scheme = rest.find("://");
        !rest.starts_with('/') && scheme != std::string_view::npos) {
        const std::size_t slash = rest.find('/', scheme + 3);
        rest = slash == std::string_view::npos ? "/" : rest.substr(slash);
    }
    return std::string(rest.substr(0, rest.find('?')));
}

namespace {

// Every "&"-separated pair of the target's query, raw, split at its first "=".
template <typename Visit>
void forEachQueryPair(std::string_view target, Visit visit) {
    const std::size_t mark = target.find('?');
    std::string_view rest =
        mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
    while (!rest.empty()) {
        const std::size_t end = rest.find('&');
        const std::string_view pair = rest.substr(0, end);
        const std::size_t equals = pair.find('=');
        if (!visit(pair.substr(0, equals), equals == std::string_view::npos
                                               ? std::string_view()
                                               : pair.substr(equals + 1))) {
            return;
        }
        // For "a=1&b", end is 3, so four characters go and "b" is left; the last pair has no "&"
        // and empties the rest, which ends the loop.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
}

}  // namespace

std::string Request::query(std::string_view key) const {
    std::string value;
    forEachQueryPair(target, [&](std::string_view name, std::string_view raw) {
        // The name is compared undecoded, and the first match ends the walk, so a repeated
        // parameter gives its first value.
        if (name != key) {
            return true;
        }
        value = raw;
        return false;
    });
    return value;
}

HeaderFields Request::decodedQuery() const {
    HeaderFields pairs;
    forEachQueryPair(target, [&pairs](std::string_view name, std::string_view value) {
        // Decoding comes after the split, so an encoded "&" or "=" inside a value doesn't break
        // the pair.
        pairs.emplace_back(percentDecode(name, true), percentDecode(value, true));
        return true;
    });
    return pairs;
}

Response Response::content(std::string contentType, std::string body, unsigned status) {
    Response response;
    response.status = status;
    response.headers.emplace_back("Content-Type", std::move(contentType));
    response.body = std::move(body);
    return response;
}

Response Response::delivered(Delivery delivery) {
    Response response;
    response.delivery = delivery;
    return response;
}

}  // namespace tavelund::sandbox
