#pragma once
// The program's start, in one place so that the splash window can be put around its steps: the
// service addresses, the credential list (the program ends when there is none), the main window
// with the default package path, its sizes and the settings, then the window is shown.

#include <QString>

#include <filesystem>
#include <memory>

#include "api/CredentialList.h"
#include "core/ItemList.h"
#include "export/DataPackage.h"
#include "export/MarketplaceStages.h"
#include "settings/ServiceSettings.h"
#include "settings/SettingsStore.h"
#include "shell/LogQueue.h"
#include "shell/MainWindow.h"

namespace tavelund {

class Desktop;

class StartUp {
public:
    // Reads the service addresses from the settings file beside the program; they name the
    // gateway of the export's stages and the mall host of its package.
    StartUp(std::filesystem::path runDirectory, Desktop& desktop);
    ~StartUp();

    const ServiceSettings& services() const { return services_; }

    // Runs the creation sequence. False when the credential list could not be loaded: its
    // message has been shown and the program ends (exit code 0).
    bool run();

    // The main window once run() has made it.
    MainWindow* window() const { return window_.get(); }

    // `<runDirectory>/csv<secondsText>.csv`
    static QString defaultPackagePath(const std::filesystem::path& runDirectory);

private:
    std::filesystem::path runDirectory_;
    Desktop& desktop_;
    ItemList items_;
    LogQueue log_;
    SettingsStore settings_;
    ServiceSettings services_;
    CredentialList credentials_;
    DataPackage package_;
    MarketplaceStagesFactory stages_;
    std::unique_ptr<MainWindow> window_;
};

}  // namespace tavelund
