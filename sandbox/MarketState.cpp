/*
 * Holds the fixed list of application credentials and finds one by its exact key.
 */
#include "MarketState.h"

namespace tavelund::sandbox {

const std::vector<SandboxCredential>& sandboxCredentials() {
    static const std::vector<SandboxCredential> credentials = {
        {"21000001", "sandboxsecret0001"},
        {"21000002", "sandboxsecret0002"},
        {"21000003", "sandboxsecret0003"},
    };
    return credentials;
}

const SandboxCredential* findCredential(const std::string& appKey) {
    for (const SandboxCredential& credential : sandboxCredentials()) {
        if (credential.appKey == appKey) {
            // Points into the static list, which callers see only as const, so the pointer stays
            // good until the program ends.
            return &credential;
        }
    }
    return nullptr;
}

}  // namespace tavelund::sandbox
