/*
 * Works out per-user base folders from environment variables, with one platformFolders() for
 * Windows and another for other systems. A variable that is unset, empty or relative gives an
 * empty path, and the callers then try the next source. An empty result tells the caller that no
 * folder could be determined. Folders are neither created nor checked for existence here.
 */
#include "settings/UserFolders.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "text/FileWriting.h"

namespace tavelund {
namespace {

// An environment variable as a path; empty when it is unset or not absolute.
std::filesystem::path absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return {};
    }
    std::filesystem::path path = std::u8string_view(reinterpret_cast<const char8_t*>(value));
    return path.is_absolute() ? path : std::filesystem::path();
}

#ifdef _WIN32

UserFolders platformFolders() {
    const std::filesystem::path profile = absoluteVariable("USERPROFILE");
    // Appending to an empty path would give the relative path "Documents", so an unknown profile
    // stays empty.
    return {absoluteVariable("APPDATA"), profile.empty() ? profile : profile / "Documents"};
}

#else

// XDG_DOCUMENTS_DIR of user-dirs.dirs: `XDG_DOCUMENTS_DIR="$HOME/文档"` or an absolute path in
// quotes; empty when the file or the line is missing.
std::filesystem::path documentsOfUserDirs(const std::filesystem::path& configuration,
                                          const std::filesystem::path& home) {
    const std::string text = readWholeFile(configuration / "user-dirs.dirs").valueOr({});
    static constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=\"";
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string_view line(text.data() + start, end - start);
        // Moves on before the checks, so that continue cannot repeat a line; after a last line
        // without a line break, start passes the size and the loop ends.
        start = end + 1;
        if (!line.starts_with(kKey) || !line.ends_with('"')) {
            continue;
        }
        // Takes what lies between the quotes: the key with its opening quote has 19 characters, so
        // a line of 27 leaves 7.
        std::string_view value = line.substr(kKey.size(), line.size() - kKey.size() - 1);
        const auto asPath = [](std::string_view utf8) {
            return std::filesystem::path(
                std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
        };
        if (value.starts_with("$HOME/")) {
            // Drops the 6 characters of "$HOME/", so "$HOME/文档" becomes "文档" under home.
            return home / asPath(value.substr(6));
        }
        if (value.starts_with('/')) {
            return asPath(value);
        }
    }
    return {};
}

UserFolders platformFolders() {
    const std::filesystem::path home = absoluteVariable("HOME");
    UserFolders folders;
    folders.configuration = absoluteVariable("XDG_CONFIG_HOME");
    if (folders.configuration.empty() && !home.empty()) {
        folders.configuration = home / ".config";
    }
    // Needs the configuration folder settled above, because user-dirs.dirs is read from it.
    folders.documents = documentsOfUserDirs(folders.configuration, home);
    if (folders.documents.empty() && !home.empty()) {
        folders.documents = home / "Documents";
    }
    return folders;
}

#endif

}  // namespace

UserFolders userFolders() {
    return platformFolders();
}

std::filesystem::path userDataFolder() {
#ifdef _WIN32
    return absoluteVariable("LOCALAPPDATA");
#else
    if (std::filesystem::path data = absoluteVariable("XDG_DATA_HOME"); !data.empty()) {
        return data;
    }
    const std::filesystem::path home = absoluteVariable("HOME");
    return home.empty() ? home : home / ".local" / "share";
#endif
}

}  // namespace tavelund
