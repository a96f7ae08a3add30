#pragma once
// The user's own folders, where the program keeps its settings and packages when it cannot keep
// them beside itself (installed where the user may not write).

#include <filesystem>

namespace tavelund {

struct UserFolders {
    // $XDG_CONFIG_HOME when it is an absolute path, otherwise ~/.config (on Windows %APPDATA%).
    std::filesystem::path configuration;
    // XDG_DOCUMENTS_DIR of the user's user-dirs.dirs, otherwise ~/Documents (on Windows
    // %USERPROFILE%\Documents).
    std::filesystem::path documents;
};

// From the environment and the user's user-dirs.dirs, read now.
UserFolders userFolders();

// Where the program keeps what it carries from one run to the next: $XDG_DATA_HOME when it is
// an absolute path, otherwise ~/.local/share (on Windows %LOCALAPPDATA%); read now.
std::filesystem::path userDataFolder();

}  // namespace tavelund
