#pragma once
// The application credentials the gateway requests are signed with. They are not part of the
// program: start-up downloads them from the configuration server, and the user may keep pairs
// of their own (CredentialStore.h). A job signs with a copy taken as it starts, which its
// workers read without a lock.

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

// The credential document's credentials, in document order, then the user's stored ones: a
// pair the user entered is never left out, and with no stored pair the list is the document's.
class CredentialList {
public:
    CredentialList() = default;
    // As a credential document would give them.
    explicit CredentialList(std::vector<AppCredential> credentials)
        : document_(std::move(credentials)) {
        join();
    }

    // Fetches `configBaseUrl` + "/app3.xml" (joined as they are, so the path usually carries
    // "//") with ComHttpRequest and its defaults, and replaces the document's credentials by
    // those it holds. Fails, saying where it looked, when there is none (nothing fetched, not
    // XML, a root without children); the stored credentials may still sign.
    Status load(const Transfers& transfers, std::string_view configBaseUrl);
    // Replaces the user's stored credentials, which follow the document's.
    void setStored(std::vector<AppCredential> stored);
    const std::vector<AppCredential>& stored() const { return stored_; }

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
    void join();

    std::vector<AppCredential> document_;
    std::vector<AppCredential> stored_;
    std::vector<AppCredential> credentials_;  // both, in that order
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
