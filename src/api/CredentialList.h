#pragma once
// The application credentials the gateway requests are signed with. They are not part of the
// program: start-up downloads them from the configuration server, and the list stays fixed
// from then on, read by the export workers without a lock.

#include <string>
#include <string_view>
#include <vector>

#include "net/Transfers.h"
#include "text/Result.h"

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
    // document holds. Fails, saying where it looked, when there is none (nothing fetched, not
    // XML, a root without children); the front end then shows "预定信息 加载失败，请重新启动--"
    // and the program ends.
    Status load(const Transfers& transfers, std::string_view configBaseUrl);

    // The credentials of a credential document: one per child element of the root, in document
    // order, from its attributes "appkey" and "appsecret" (exact names; an absent attribute gives
    // an empty text). Element names, other attributes, texts and deeper elements do not count.
    // Fails, saying why, when the bytes are not a readable XML document.
    static Result<std::vector<AppCredential>> read(std::string_view document);

    int size() const { return static_cast<int>(credentials_.size()); }
    bool empty() const { return credentials_.empty(); }
    // The credential at a 1-based position; an empty one outside 1 to size(), which signs
    // nothing.
    const AppCredential& at(int position) const;

private:
    std::vector<AppCredential> credentials_;
};

// A worker's position in the credential list: 0 before its first request, then the 1-based
// position of the credential for the next one. Workers keep one each; they do not share it.
class CredentialCursor {
public:
    explicit CredentialCursor(const CredentialList& credentials) : credentials_(credentials) {}

    // On to the next credential; after the last comes the first.
    void advance() {
        if (position_ == credentials_.size()) {
            position_ = 0;
        }
        ++position_;
    }
    // Back to 0, so the next advance() starts again from the first credential.
    void restart() { position_ = 0; }

    int position() const { return position_; }
    const AppCredential& credential() const { return credentials_.at(position_); }
    const CredentialList& credentials() const { return credentials_; }

private:
    const CredentialList& credentials_;
    int position_ = 0;
};

}  // namespace tavelund
