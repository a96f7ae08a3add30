/*
 * Keeps the downloaded credentials and the user's own in separate lists, so that either can be
 * replaced without touching the other. Lookups by position see only the joined list, which has to
 * be rebuilt by join() after each change to one of the two. A downloaded document passes through
 * read(), which turns its texts into GBK.
 */
#include "api/CredentialList.h"

#include <pugixml.hpp>

#include "net/ComHttpRequest.h"
#include "text/Encoding.h"
#include "text/GbkText.h"

namespace tavelund {
namespace {

// The texts pugixml hands back are UTF-8 unless the document declared one of the GBK family,
// whose bytes it passes through unchanged.
bool declaredAsGbk(const pugi::xml_document& document) {
    for (const pugi::xml_node node : document.children()) {
        if (node.type() == pugi::node_declaration) {
            const std::string encoding = asciiLower(node.attribute("encoding").value());
            return encoding == "gbk" || encoding == "gb2312" || encoding == "gb18030" ||
                   encoding == "cp936";
        }
    }
    return false;
}

// A static object, because at() returns a reference that must outlive the call.
const AppCredential& noCredential() {
    static const AppCredential empty;
    return empty;
}

}  // namespace

Status CredentialList::load(const Transfers& transfers, std::string_view configBaseUrl) {
    const std::string address = std::string(configBaseUrl) + "/app3.xml";
    const Result<HttpAnswer> document = ComHttpRequest::fetch(transfers, address);
    // Emptied before the outcome is checked, so a failed download leaves no credentials of an
    // earlier document, only the stored ones.
    document_.clear();
    join();
    if (!document) {
        return Failure{gbkToUtf8(address) + ": " + document.reason()};
    }
    Result<std::vector<AppCredential>> credentials = read(document->body);
    if (!credentials) {
        return Failure{gbkToUtf8(address) + ": " + credentials.reason()};
    }
    document_ = std::move(*credentials);
    join();
    if (document_.empty()) {
        return Failure{gbkToUtf8(address) + " names no credential"};
    }
    return {};
}

void CredentialList::setStored(std::vector<AppCredential> stored) {
    stored_ = std::move(stored);
    join();
}

// Rebuilding the joined list invalidates references that at() handed out earlier.
void CredentialList::join() {
    credentials_ = document_;
    credentials_.insert(credentials_.end(), stored_.begin(), stored_.end());
}

Result<std::vector<AppCredential>> CredentialList::read(std::string_view document) {
    pugi::xml_document parsed;
    // parse_default skips the XML declaration; without the extra flag declaredAsGbk() would find
    // none and GBK texts would be converted a second time.
    const pugi::xml_parse_result result = parsed.load_buffer(
        document.data(), document.size(), pugi::parse_default | pugi::parse_declaration);
    if (!result) {
        return Failure{"not an XML document (" + std::string(result.description()) + " at byte " +
                       std::to_string(result.offset) + ")"};
    }
    const bool gbk = declaredAsGbk(parsed);
    const auto text = [gbk](const char* value) {
        return gbk ? std::string(value) : utf8ToGbk(value);
    };
    std::vector<AppCredential> credentials;
    for (const pugi::xml_node child : parsed.document_element().children()) {
        if (child.type() == pugi::node_element) {
            credentials.push_back({text(child.attribute("appkey").value()),
                                   text(child.attribute("appsecret").value())});
        }
    }
    return credentials;
}

const AppCredential& CredentialList::at(int position) const {
    // Position 0, a cursor that has not advanced yet, lands here too. With two document
    // credentials and one stored, position 3 reads index 2, the stored one.
    if (position < 1 || position > size()) {
        return noCredential();
    }
    return credentials_[static_cast<std::size_t>(position - 1)];
}

}  // namespace tavelund
