#pragma once
// Where the shop history lives: beside the settings when they live beside the program, otherwise
// in the user's data folder.

#include <filesystem>

namespace tavelund {

// `<programDir>/options/history.sqlite` when `besideProgram`, else
// `<dataFolder>/tavelund/history.sqlite`.
std::filesystem::path historyFilePath(const std::filesystem::path& programDir,
                                      const std::filesystem::path& dataFolder, bool besideProgram);
// The same for this user and what the program's folder allows now.
std::filesystem::path historyFilePath(const std::filesystem::path& programDir);

}  // namespace tavelund
