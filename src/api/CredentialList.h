#pragma once
// The application credentials the gateway requests are signed with. They are not part of the
// program: start-up downloads them from the configuration server, and the list stays fixed
// from then on, read by the export workers without a lock.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/UserMessage.h"

namespace tavelund {

// Key and secret (GBK), either possibly empty. The secret signs requests and is never logged,
// shown or written anywhere.
struct AppCredential {
    std::string appKey;
    std::string appSecret;

    friend bool operator==(const AppCredential&, const AppCredential&) = default;
};

class CredentialList {
public:
    CredentialList() = default;
    explicit CredentialList(std::vector<AppCredential> credentials)
        : credentials_(std::move(credentials)) {}

    // Fetches `configBaseUrl` + "/app3.xml" (joined as they are, so the path usually carries
    // "//") with ComHttpRequest and its defaults, and replaces the list by the credentials the
    // document holds. When there is none (nothing fetched, not XML, a root without children)
    // it returns the start-up failure, which the front end shows before the program ends;
    // the same text belongs on the splash window's status line.
    std::optional<UserMessage> load(std::string_view configBaseUrl);

    // The credentials of a credential document: one per child element of the root, in document
    // order, from its attributes "appkey" and "appsecret" (exact names; an absent attribute gives
    // an empty text). Element names, other attributes, texts and deeper elements do not count.
    // Nothing when the bytes are not a readable XML document.
    static std::vector<AppCredential> read(std::string_view document);

    int size() const { return static_cast<int>(credentials_.size()); }
    bool empty() const { return credentials_.empty(); }
    // The credential at a 1-based position; an empty one outside 1 to size(), which signs
    // nothing.
    const AppCredential& at(int position) const;

private:
    std::vector<AppCredential> credentials_;
};

}  // namespace tavelund
