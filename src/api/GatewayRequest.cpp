#include "api/GatewayRequest.h"

#include <algorithm>
#include <utility>

#include "text/Md5Text.h"
#include "text/PercentEncoding.h"

namespace tavelund {
namespace {

// Each position against every later one, exchanging when the earlier name is greater. Names
// compare as unsigned bytes, a prefix first (std::string's comparison). Equal names may change
// places: the signature has to follow this exact order, so no standard sort stands in for it.
void sortByName(GatewayParameters& parameters) {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        for (std::size_t j = i + 1; j < parameters.size(); ++j) {
            if (parameters[i].name > parameters[j].name) {
                std::swap(parameters[i], parameters[j]);
            }
        }
    }
}

std::string signature(const GatewayParameters& parameters, std::string_view secret) {
    std::string signedText(secret);
    for (const GatewayParameter& parameter : parameters) {
        signedText += parameter.name;
        signedText += parameter.value;
    }
    signedText += secret;
    std::string digest = md5Text(signedText);
    // By hand, not std::toupper: the machine's locale has no say in a signature.
    std::transform(digest.begin(), digest.end(), digest.begin(), [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return digest;
}

std::string_view orDefault(std::string_view value, std::string_view fallback) {
    return value.empty() ? fallback : value;
}

}  // namespace

std::string GatewayRequest::signedUrl(std::string_view method, GatewayParameters parameters,
                                      std::string_view key, std::string_view secret,
                                      std::string_view session, std::string_view format,
                                      std::string_view signMethod) const {
    if (key.empty() || secret.empty()) {
        return {};
    }
    const GatewayParameters system = {
        {"app_key", std::string(key)},
        {"format", std::string(orDefault(format, "xml"))},
        {"sign_method", std::string(orDefault(signMethod, "md5"))},
        {"v", "2.0"},
        {"method", std::string(method)},
        {"session", std::string(session)},
        {"timestamp", gatewayTimestamp(clock_())},
    };
    parameters.insert(parameters.end(), system.begin(), system.end());
    sortByName(parameters);
    std::erase_if(parameters, [](const GatewayParameter& parameter) {
        return parameter.name.empty() || parameter.value.empty();
    });

    std::string address = endpoint_ + "?";
    for (const GatewayParameter& parameter : parameters) {
        address += percentEncode(parameter.name) + "=" + percentEncode(parameter.value) + "&";
    }
    return address + "sign=" + signature(parameters, secret);
}

std::string GatewayRequest::itemGetUrl(std::string_view itemId,
                                       const AppCredential& credential) const {
    return signedUrl("taobao.item.get",
                     {{"fields", std::string(itemGetFields)}, {"num_iid", std::string(itemId)}},
                     credential.appKey, credential.appSecret, "", "xml", "md5");
}

}  // namespace tavelund
