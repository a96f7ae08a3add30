/*
 * Decides where the program's settings, credentials and packages live, and turns section "SERVICE"
 * of the settings into a ServiceSettings. Choosing the paths touches the disk: it tests folders,
 * may create them and may copy a settings file. Turning settings into values does not, as
 * serviceSettings works on content already read, where an unusable number falls back to its
 * default instead of failing.
 */
#include "settings/SettingsFile.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <system_error>

#include "text/Encoding.h"
#include "text/FileWriting.h"
#include "text/PercentEncoding.h"

namespace tavelund {
namespace {

// The entries of a list setting, split at spaces and commas; empty entries dropped.
std::vector<std::string> listOf(std::string_view text) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    while ((start = text.find_first_not_of(" ,", start)) != std::string_view::npos) {
        // For the last entry the search gives npos, the largest size, which min turns into the
        // text's end. In "a, ,b" the entry "a" ends at 1 and the next search skips to "b" at 4.
        const std::size_t end = std::min(text.find_first_of(" ,", start), text.size());
        entries.emplace_back(text.substr(start, end - start));
        start = end;
    }
    return entries;
}

// A whole number of 0 or more, or `fallback` for any other text.
int numberOr(std::string_view text, int fallback) {
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars stops at the first character that does not fit, so "12s" is caught by comparing
    // end with the text's end. A number too large for int comes back as an error, and "-5" parses
    // but is refused by its sign.
    return text.empty() || error != std::errc() || end != text.data() + text.size() || number < 0
               ? fallback
               : number;
}

std::string readOr(const IniContent& settings, std::string_view key, std::string fallback) {
    std::string value = settings.value("SERVICE", key);
    return value.empty() ? fallback : value;
}

}  // namespace

std::filesystem::path optionsFolder(const std::filesystem::path& programDir) {
    return programDir / "options";
}

std::filesystem::path settingsFilePath(const std::filesystem::path& programDir) {
    return optionsFolder(programDir) / "options.ini";
}

std::filesystem::path credentialFilePath(const std::filesystem::path& folder) {
    return folder / "credentials.xml";
}

bool keepsFilesBesideProgram(const std::filesystem::path& programDir) {
    std::error_code error;
    const std::filesystem::path options = optionsFolder(programDir);
    // An options folder that does not exist is no obstacle, as the program folder has just proved
    // writable.
    return checkWritableFolder(programDir).ok() &&
           (!std::filesystem::exists(options, error) || checkWritableFolder(options).ok());
}

ProgramFolders programFolders(const std::filesystem::path& programDir, const UserFolders& user,
                              bool besideProgram) {
    // Nothing is created on this path, and `user` is not looked at.
    if (besideProgram) {
        return {programDir, settingsFilePath(programDir), programDir,
                credentialFilePath(optionsFolder(programDir))};
    }
    const std::filesystem::path configuration = user.configuration / "tavelund";
    ProgramFolders folders{programDir, configuration / "options.ini", user.documents / "Tavelund",
                           credentialFilePath(configuration)};
    std::error_code error;
    std::filesystem::create_directories(folders.packageFolder, error);
    const std::filesystem::path startingValues = settingsFilePath(programDir);
    // A settings file the user already has stays, so the starting values do not overwrite saved
    // ones. With neither file present the path names a file still to be made, which IniFile reads
    // as having no values.
    if (std::filesystem::exists(folders.settingsFile, error) ||
        !std::filesystem::is_regular_file(startingValues, error)) {
        return folders;
    }
    // copy_file makes no folders, so the configuration folder has to be there first.
    std::filesystem::create_directories(folders.settingsFile.parent_path(), error);
    if (!std::filesystem::copy_file(startingValues, folders.settingsFile, error)) {
        // Read where it is; a save says why it cannot write there.
        folders.settingsFile = startingValues;
    }
    return folders;
}

ProgramFolders programFolders(const std::filesystem::path& programDir) {
    return programFolders(programDir, userFolders(), keepsFilesBesideProgram(programDir));
}

std::string folderUrl(const std::filesystem::path& folder) {
    std::string url = fileUrl(folder);
    if (!url.ends_with('/')) {
        url += '/';
    }
    return url;
}

ServiceSettings serviceSettings(const IniContent& settings,
                                const std::filesystem::path& programDir) {
    // The values fill the fields by position, so a new field needs its value at the same place
    // here. The clamp comes after the fallback: for "pictures_at_once", "0" gives 1, "40" gives 16
    // and "x" gives 4.
    return {
        readOr(settings, "gateway", "https://eco.taobao.com/router/rest"),
        readOr(settings, "config", folderUrl(optionsFolder(programDir))),
        readOr(settings, "item_host", "item.taobao.com"),
        readOr(settings, "mall_host", "detail.tmall.com"),
        readOr(settings, "site", ""),
        gbkPath(settings.value("SERVICE", "ca_file")),
        listOf(settings.value("SERVICE", "connect_to")),
        numberOr(settings.value("SERVICE", "ban_wait_limit"), 600),
        numberOr(settings.value("SERVICE", "retry_pause_ms"), 1000),
        std::clamp(numberOr(settings.value("SERVICE", "pictures_at_once"), 4), 1,
                   kMostPicturesAtOnce),
    };
}

Result<ServiceSettings> loadServiceSettings(const IniFile& ini,
                                            const std::filesystem::path& programDir) {
    const Result<IniContent> settings = ini.read();
    if (!settings) {
        return Failure{settings.reason()};
    }
    return serviceSettings(*settings, programDir);
}

}  // namespace tavelund
