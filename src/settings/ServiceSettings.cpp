#include "settings/ServiceSettings.h"

#include <string_view>

#include "settings/SettingsFile.h"
#include "text/PercentEncoding.h"

namespace tavelund {
namespace {

std::string readOr(const IniFile& ini, std::string_view key, std::string fallback) {
    std::string value = ini.read("SERVICE", key);
    return value.empty() ? fallback : value;
}

}  // namespace

std::string folderUrl(const std::filesystem::path& folder) {
    // The generic form uses "/" on every platform and UTF-8 as addresses do; a Windows path
    // ("C:/a") gains the leading slash of "file:///C:/a".
    const std::u8string utf8 =
        std::filesystem::absolute(folder).lexically_normal().generic_u8string();
    std::string path(utf8.begin(), utf8.end());
    if (!path.starts_with('/')) {
        path.insert(0, "/");
    }
    if (!path.ends_with('/')) {
        path += '/';
    }
    return "file://" + percentEncode(path, "/:");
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
