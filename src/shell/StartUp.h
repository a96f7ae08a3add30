#pragma once
// The program's start, in one place and in its fixed order, behind the splash window: the
// theme, the credential list (the credential document's and the user's stored pairs), the main
// window with the start banner, the default package path, its sizes, the navigation bar and the
// settings, the tray icon, then the window is shown, the memory trimming starts and the process
// is bound to its first processor. Without any credential the program runs on: the log says what
// is missing and where to enter it, and a question offers the credential dialog.

#include <QPointer>
#include <QString>

#include <filesystem>
#include <memory>

#include "api/CredentialList.h"
#include "core/ItemList.h"
#include "export/DataPackage.h"
#include "export/LineRecording.h"
#include "export/MarketplaceStages.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsStore.h"
#include "shell/LogQueue.h"
#include "shell/MainWindow.h"
#include "shell/ProcessTuning.h"
#include "shell/ShopHistoryRecorder.h"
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

    // Runs the creation sequence; the main window is shown at its end. Then, without any
    // credential, the log says so (with where the document was looked for, why it gave none,
    // and a settings file that is missing) and the box "提示" asks whether to enter them now.
    void run();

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
    // The credential document's credentials, then the stored ones; neither ends the program.
    void loadCredentials();
    // That the settings file could not be read, why, and that the defaults stand meanwhile.
    std::string settingsUnreadable(const Status& read) const;
    void prepareWindow();
    void finish();
    // Over the shown window: what is missing and where to enter it, when nothing can sign.
    void askForCredentials();

    ProgramFolders folders_;
    Desktop& desktop_;
    ItemList items_;
    LogQueue log_;
    SettingsStore settings_;
    ServiceSettings services_;
    CredentialList credentials_;
    Status documentRead_;  // why the credential document gave nothing
    Status storedRead_;    // why the stored credentials could not be read
    DataPackage package_;
    MarketplaceStagesFactory stages_;
    ShopHistoryRecorder history_;
    LineRecordingFactory recordingStages_;  // the stages the window's jobs run
    Theme theme_;
    MemoryTrimmer trimmer_;
    std::unique_ptr<SplashWindow> splash_;
    std::unique_ptr<MainWindow> window_;
    // Goes before the window: the icon leaves the tray when the window does.
    std::unique_ptr<TrayIcon> tray_;
};

}  // namespace tavelund
