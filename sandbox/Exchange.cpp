#include "Exchange.h"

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
    return hostPort.substr(0, hostPort.find(':'));
}

std::string Request::path() const {
    std::string_view rest = target;
    if (const std::size_t scheme = rest.find("://"); scheme != std::string_view::npos) {
        const std::size_t slash = rest.find('/', scheme + 3);
        rest = slash == std::string_view::npos ? "/" : rest.substr(slash);
    }
    return std::string(rest.substr(0, rest.find('?')));
}

std::string Request::query(std::string_view key) const {
    const std::size_t mark = target.find('?');
    std::string_view rest =
        mark == std::string::npos ? std::string_view() : std::string_view(target).substr(mark + 1);
    while (!rest.empty()) {
        const std::size_t end = rest.find('&');
        const std::string_view pair = rest.substr(0, end);
        const std::size_t equals = pair.find('=');
        if (pair.substr(0, equals) == key) {
            return equals == std::string_view::npos ? std::string()
                                                    : std::string(pair.substr(equals + 1));
        }
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return {};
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
