#pragma once
// The program's settings file: where it lives (the "options" folder beside the executable, or the
// user's configuration folder when the program's folder cannot be written) together with the
// default package folder, and the addresses of the services the program talks to, kept in its
// section "SERVICE" and read at start-up. (The export's sections are the settings store's.)

#include <filesystem>
#include <string>
#include <vector>

#include "settings/IniFile.h"
#include "settings/UserFolders.h"

namespace tavelund {

// `<programDir>/options`
std::filesystem::path optionsFolder(const std::filesystem::path& programDir);
// `<programDir>/options/options.ini`
std::filesystem::path settingsFilePath(const std::filesystem::path& programDir);

// Where the program keeps its settings and puts packages by default (temp.xls goes there too),
// and the file of the application credentials the user entered, beside the settings.
struct ProgramFolders {
    std::filesystem::path programDir;
    std::filesystem::path settingsFile;
    std::filesystem::path packageFolder;
    std::filesystem::path credentialFile;
};

// `<folder>/credentials.xml`
std::filesystem::path credentialFilePath(const std::filesystem::path& folder);

// Whether the program can keep its files beside itself: files can be made in its folder and in
// its options folder, when there is one.
bool keepsFilesBesideProgram(const std::filesystem::path& programDir);

// Beside the program: the settings file `<programDir>/options/options.ini`, the credentials in
// `<programDir>/options` and packages in `<programDir>`. Otherwise
// `<configuration>/tavelund/options.ini` with the credentials beside it and `<documents>/Tavelund`
// (both folders made); a settings file beside the program then gives the starting values: it is
// copied to the user's settings file when that does not exist yet, and read where it is when the
// copy fails (the credentials stay in the user's folder, where they can be written).
ProgramFolders programFolders(const std::filesystem::path& programDir, const UserFolders& user,
                              bool besideProgram);
// The same for this user and what the program's folder allows now.
ProgramFolders programFolders(const std::filesystem::path& programDir);

// The most of an item's pictures an export downloads at once, whatever the settings say.
inline constexpr int kMostPicturesAtOnce = 16;

struct ServiceSettings {
    std::string gatewayEndpoint;      // "gateway"
    std::string configBaseUrl;        // "config": the credential document is this + "/app3.xml"
    std::string marketplaceItemHost;  // "item_host"
    std::string mallItemHost;         // "mall_host"
    std::string siteHost;             // "site": empty shows the built-in start and help texts
    // "ca_file": the certificate authorities https servers are verified against (a PEM file);
    // empty means the system's. Verification is never off.
    std::filesystem::path caFile{};
    // "connect_to": libcurl connect-to entries ("HOST:PORT:CONNECT-TO-HOST:CONNECT-TO-PORT"),
    // separated by spaces or commas; empty in use, where every name is looked up. Tests and the
    // demo send the marketplace's names to the sandbox on loopback with it.
    std::vector<std::string> connectTo{};
    // "ban_wait_limit": the longest wait, in seconds, for the gateway's ban of every credential
    // to pass (default 600); "retry_pause_ms": the first pause before a temporary fault of the
    // gateway is asked again, doubled for each later try (default 1000).
    int banWaitLimitSeconds = 600;
    int retryPauseMilliseconds = 1000;
    // "pictures_at_once": how many of an item's pictures an export downloads at once (default 4,
    // at most kMostPicturesAtOnce; 1 downloads them one after another). Five workers bound the
    // whole export's to five times that.
    int picturesAtOnce = 4;
};

// Each missing or empty key takes its default; the default of "config" is the options folder
// beside the program as a file:// address, so a user can keep an app3.xml of their own there.
ServiceSettings serviceSettings(const IniContent& settings,
                                const std::filesystem::path& programDir);
// The same from the file; fails, with the reason, when the file is there but cannot be read.
Result<ServiceSettings> loadServiceSettings(const IniFile& ini,
                                            const std::filesystem::path& programDir);

// A local folder as a file:// address ending in "/", with the bytes of its path that an address
// cannot carry percent-encoded.
std::string folderUrl(const std::filesystem::path& folder);

}  // namespace tavelund
