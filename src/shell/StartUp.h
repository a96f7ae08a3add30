#pragma once
// The program's start, in one place and in its fixed order, behind the splash window: the
// theme, the credential list (the program ends when there is none), the main window with the
// start banner, the default package path, its sizes, the navigation bar and the settings, the
// tray icon, then the window is shown, the memory trimming starts and the process is bound to
// its first processor.

#include <QPointer>
#include <QString>

#include <filesystem>
#include <memory>

#include "api/CredentialList.h"
#include "core/ItemList.h"
#include "export/DataPackage.h"
#include "export/MarketplaceStages.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsStore.h"
#include "shell/LogQueue.h"
#include "shell/MainWindow.h"
#include "shell/ProcessTuning.h"
#include "shell/SplashWindow.h"
#include "shell/Theme.h"
#include "shell/TrayIcon.h"
#include "text/SystemTexts.h"

namespace tavelund {

class Desktop;

class StartUp {
public:
    // The splash's status texts.
    static constexpr const char* kConnecting = "正在连接服务器--";
    static constexpr const char* kLoading = "正在加载预定信息--";
    // How long the full progress bar stays before the splash goes.
    static constexpr int kSplashLingerMs = 300;

    // Reads the service addresses from the settings file; they name the gateway of the export's
    // stages and the mall host of its package. The splash window is made here, hidden, so that
    // what it will show can be followed.
    StartUp(ProgramFolders folders, Desktop& desktop);
    ~StartUp();

    // Runs the creation sequence. False when the credential list could not be loaded: its
    // message has been shown on the splash and in a box (with where the document was looked
    // for, why it gave none, and a settings file that is missing or could not be read), no window
    // is left, and the program ends (exit code 0).
    bool run();

    Theme& theme() { return theme_; }
    // Once run() has made it. Without a tray Qt makes no window for the icon, so its tip is
    // only to be had here.
    TrayIcon* trayIcon() const { return tray_.get(); }
    // The trimming shows nowhere; its timer tells whether it runs.
    const MemoryTrimmer& memoryTrimmer() const { return trimmer_; }

    // `<packageFolder>/csv<secondsText>.csv`
    static QString defaultPackagePath(const std::filesystem::path& packageFolder);

private:
    // The theme, the hidden window and the splash; the credential list; the window's steps; the
    // window shown.
    void begin();
    bool loadCredentials();
    // What the box says when no credential could be loaded, and why not.
    UserMessage credentialFailure(const Status& loaded) const;
    // That the settings file could not be read, why, and that the defaults stand meanwhile.
    std::string settingsUnreadable(const Status& read) const;
    void prepareWindow();
    void finish();

    ProgramFolders folders_;
    Desktop& desktop_;
    ItemList items_;
    LogQueue log_;
    SettingsStore settings_;
    ServiceSettings services_;
    CredentialList credentials_;
    DataPackage package_;
    MarketplaceStagesFactory stages_;
    Theme theme_;
    MemoryTrimmer trimmer_;
    std::unique_ptr<SplashWindow> splash_;
    std::unique_ptr<MainWindow> window_;
    // Goes before the window: the icon leaves the tray when the window does.
    std::unique_ptr<TrayIcon> tray_;
};

}  // namespace tavelund
