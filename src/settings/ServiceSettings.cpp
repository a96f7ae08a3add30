/*
 * Gathers the service addresses from section "SERVICE" of the settings file, putting a built-in
 * default, or the options folder as a URL, where a key has no text.
 */
#include "settings/ServiceSettings.h"

#include <string_view>

#include "settings/SettingsFile.h"
#include "text/FileUrl.h"

namespace tavelund {
namespace {

std::string readOr(const IniFile& ini, std::string_view key, std::string fallback) {
    std::string value = ini.read("SERVICE", key);
    return value.empty() ? fallback : value;
}

}  // namespace

std::string folderUrl(const std::filesystem::path& folder) {
    std::string url = fileUrl(folder);
    if (!url.ends_with('/')) {
        url += '/';
    }
    return url;
}

ServiceSettings loadServiceSettings(const IniFile& ini, const std::filesystem::path& programDir) {
    // The values fill the struct by position, so their order must follow that of its fields.
    return {
        readOr(ini, "gateway", "https://eco.taobao.com/router/rest"),
        readOr(ini, "config", folderUrl(optionsFolder(programDir))),
        readOr(ini, "item_host", "item.taobao.com"),
        readOr(ini, "mall_host", "detail.tmall.com"),
        readOr(ini, "site", ""),
    };
}

}  // namespace tavelund
