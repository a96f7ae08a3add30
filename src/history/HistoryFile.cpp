/*
 * Builds the history's path: the short overload looks up the user's data folder and whether files
 * are kept beside the program, and the long one picks the folder from those answers.
 */
#include "history/HistoryFile.h"

#include "settings/SettingsFile.h"
#include "settings/UserFolders.h"

namespace tavelund {

std::filesystem::path historyFilePath(const std::filesystem::path& programDir,
                                      const std::filesystem::path& dataFolder, bool besideProgram) {
    return (besideProgram ? optionsFolder(programDir) : dataFolder / "tavelund") / "history.sqlite";
}

std::filesystem::path historyFilePath(const std::filesystem::path& programDir) {
    return historyFilePath(programDir, userDataFolder(), keepsFilesBesideProgram(programDir));
}

}  // namespace tavelund
