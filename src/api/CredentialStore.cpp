/*
 * Keeps the user's credentials in an XML file that CredentialList::read can parse, so reading
 * needs no parser of its own. Texts are GBK in memory and UTF-8 in the file, converted on the way
 * out here and on the way back by that parser. Writing first reads the present file and stops if
 * that fails.
 */
#include "api/CredentialStore.h"

#include <pugixml.hpp>

#include <algorithm>
#include <optional>
#include <system_error>

#include "text/Encoding.h"
#include "text/FileWriting.h"
#include "text/SystemErrors.h"

namespace tavelund {

Result<std::vector<AppCredential>> CredentialStore::read() const {
    const Result<std::optional<std::string>> bytes = readFileIfPresent(file_);
    if (!bytes) {
        return Failure{bytes.reason()};
    }
    // Success without a value means there is no file, which counts as an empty list and lets the
    // first write() go ahead.
    if (!bytes->has_value()) {
        return std::vector<AppCredential>();
    }
    return CredentialList::read(**bytes);
}

Status CredentialStore::write(const std::vector<AppCredential>& credentials) const {
    // Pairs that could not be read would be lost without a word.
    if (const Result<std::vector<AppCredential>> earlier = read(); !earlier) {
        return Failure{pathUtf8(file_) + ": " + earlier.reason()};
    }
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    // Must agree with the encoding passed to save(): a GBK name here would make read() take the
    // UTF-8 bytes over unconverted.
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = document.append_child("credentials");
    for (const AppCredential& credential : credentials) {
        pugi::xml_node child = root.append_child("credential");
        child.append_attribute("appkey") = gbkToUtf8(credential.appKey).c_str();
        child.append_attribute("appsecret") = gbkToUtf8(credential.appSecret).c_str();
    }
    std::error_code error;
    // A bare file name has no folder to make; the error then stays clear and the check below
    // passes.
    if (file_.has_parent_path()) {
        std::filesystem::create_directories(file_.parent_path(), error);
    }
    if (error) {
        return Failure{systemErrorText(error)};
    }
    return writeFileAtomically(
        file_,
        [&document](std::ostream& out) {
            document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
        },
        FileAccess::OwnerOnly);
}

std::string maskedKey(std::string_view appKey) {
    static constexpr std::size_t kShown = 4;
    std::string masked = "****";
    // A key of four characters or fewer would be shown whole, so it gives no tail: "12345678"
    // becomes "****5678", "1234" just "****".
    const std::string_view tail =
        appKey.size() > kShown ? appKey.substr(appKey.size() - kShown) : std::string_view();
    if (!tail.empty() && std::ranges::all_of(tail, [](char c) {
            // The cast makes the upper bound hold whether char is signed or not, so GBK bytes,
            // perhaps half a character, never show.
            return c > ' ' && static_cast<unsigned char>(c) < 0x7f;
        })) {
        masked += tail;
    }
    return masked;
}

}  // namespace tavelund
