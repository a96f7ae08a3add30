#include "settings/SettingsFile.h"

namespace tavelund {

std::filesystem::path optionsFolder(const std::filesystem::path& programDir) {
    return programDir / "options";
}

std::filesystem::path settingsFilePath(const std::filesystem::path& programDir) {
    return optionsFolder(programDir) / "options.ini";
}

}  // namespace tavelund
