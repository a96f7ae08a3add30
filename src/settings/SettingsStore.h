#pragma once
// The settings file behind the settings page: filled into the page once at start-up, written
// back from it on "保存配置".

#include <atomic>
#include <filesystem>

#include "settings/ExportOptions.h"
#include "settings/IniFile.h"
#include "settings/SettingsPage.h"
#include "text/UserMessage.h"

namespace tavelund {

class SettingsStore {
public:
    explicit SettingsStore(std::filesystem::path settingsFile) : ini_(std::move(settingsFile)) {}

    // Fills the page from the file; a missing file, section or key reads as the empty text.
    void load(SettingsPage& page);

    // Writes the page into the file (creating its folder when missing) and returns the message
    // to show: the confirmation, the request to choose a failure mode, or why the file could not
    // be written.
    UserMessage save(const SettingsPage& page);

    // The page as it stands plus the two held values.
    ExportOptions exportOptions(const SettingsPage& page) const;

    // Held apart from the page, so that a change of the combo box or the radio buttons counts
    // only once saved; 0 before the first load. Read from worker threads.
    int imageFailureMode() const { return imageFailureMode_.load(); }
    int packageVersion() const { return packageVersion_.load(); }

private:
    IniFile ini_;
    std::atomic<int> imageFailureMode_{0};
    std::atomic<int> packageVersion_{0};
};

}  // namespace tavelund
