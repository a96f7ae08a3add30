#include "settings/SettingsFile.h"

#include <string_view>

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
    };
}

}  // namespace tavelund
