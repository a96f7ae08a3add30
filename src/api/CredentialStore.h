#pragma once
// The application credentials the user entered, kept in a file of their own in the user's
// configuration folder: an XML document of the credential document's shape (a root with one
// child per credential and its attributes "appkey" and "appsecret"), so it reads as one. Only
// its owner may read or write it; the secrets in it are never shown or logged afterwards.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "api/CredentialList.h"
#include "text/Result.h"

namespace tavelund {

class CredentialStore {
public:
    explicit CredentialStore(std::filesystem::path file) : file_(std::move(file)) {}

    const std::filesystem::path& file() const { return file_; }

    // The stored credentials, in the order they were entered; none when there is no file. Fails,
    // with the reason, when the file is there but cannot be read or is no credential document:
    // that is not a missing file.
    Result<std::vector<AppCredential>> read() const;
    // Replaces the stored credentials: the folder made, the file written in one piece and
    // readable by its owner alone from its first byte. A file that is there but cannot be read is
    // not replaced: the pairs in it would be lost without a word.
    Status write(const std::vector<AppCredential>& credentials) const;

private:
    std::filesystem::path file_;
};

// What shows of a key once it is stored: "****" and its last four characters, when it has more
// than four of them and they are plain ASCII; otherwise "****" alone.
std::string maskedKey(std::string_view appKey);

}  // namespace tavelund
