#pragma once
// Where the program keeps its settings: the "options" folder beside the executable.

#include <filesystem>

namespace tavelund {

// `<programDir>/options`
std::filesystem::path optionsFolder(const std::filesystem::path& programDir);
// `<programDir>/options/options.ini`
std::filesystem::path settingsFilePath(const std::filesystem::path& programDir);

}  // namespace tavelund
