#pragma once
// The program's settings file: where it lives (the "options" folder beside the executable), and
// the addresses of the services the program talks to, kept in its section "SERVICE" and read at
// start-up. (The export's sections are the settings store's.)

#include <filesystem>
#include <string>

#include "settings/IniFile.h"

namespace tavelund {

// `<programDir>/options`
std::filesystem::path optionsFolder(const std::filesystem::path& programDir);
// `<programDir>/options/options.ini`
std::filesystem::path settingsFilePath(const std::filesystem::path& programDir);

struct ServiceSettings {
    std::string gatewayEndpoint;      // "gateway"
    std::string configBaseUrl;        // "config": the credential document is this + "/app3.xml"
    std::string marketplaceItemHost;  // "item_host"
    std::string mallItemHost;         // "mall_host"
    std::string siteHost;             // "site": empty shows the built-in start and help texts
};

// Each missing or empty key takes its default; the default of "config" is the options folder
// beside the program as a file:// address, so a user can keep an app3.xml of their own there.
ServiceSettings loadServiceSettings(const IniFile& ini, const std::filesystem::path& programDir);

// A local folder as a file:// address ending in "/", with the bytes of its path that an address
// cannot carry percent-encoded.
std::string folderUrl(const std::filesystem::path& folder);

}  // namespace tavelund
