#include "settings/SettingsFile.h"

#include <string_view>
#include <system_error>

#include "text/Encoding.h"
#include "text/FileWriting.h"
#include "text/PercentEncoding.h"

namespace tavelund {
namespace {

std::string readOr(const IniFile& ini, std::string_view key, std::string fallback) {
    std::string value = ini.read("SERVICE", key);
    return value.empty() ? fallback : value;
}

}  // namespace

std::filesystem::path optionsFolder(const std::filesystem::path& programDir) {
    return programDir / "options";
}

std::filesystem::path settingsFilePath(const std::filesystem::path& programDir) {
    return optionsFolder(programDir) / "options.ini";
}

bool keepsFilesBesideProgram(const std::filesystem::path& programDir) {
    std::error_code error;
    const std::filesystem::path options = optionsFolder(programDir);
    return checkWritableFolder(programDir).ok() &&
           (!std::filesystem::exists(options, error) || checkWritableFolder(options).ok());
}

ProgramFolders programFolders(const std::filesystem::path& programDir, const UserFolders& user,
                              bool besideProgram) {
    if (besideProgram) {
        return {programDir, settingsFilePath(programDir), programDir};
    }
    ProgramFolders folders{programDir, user.configuration / "tavelund" / "options.ini",
                           user.documents / "Tavelund"};
    std::error_code error;
    std::filesystem::create_directories(folders.packageFolder, error);
    const std::filesystem::path startingValues = settingsFilePath(programDir);
    if (std::filesystem::exists(folders.settingsFile, error) ||
        !std::filesystem::is_regular_file(startingValues, error)) {
        return folders;
    }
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

ServiceSettings loadServiceSettings(const IniFile& ini, const std::filesystem::path& programDir) {
    return {
        readOr(ini, "gateway", "https://eco.taobao.com/router/rest"),
        readOr(ini, "config", folderUrl(optionsFolder(programDir))),
        readOr(ini, "item_host", "item.taobao.com"),
        readOr(ini, "mall_host", "detail.tmall.com"),
        readOr(ini, "site", ""),
        gbkPath(ini.read("SERVICE", "ca_file")),
    };
}

}  // namespace tavelund
