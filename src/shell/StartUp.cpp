#include "shell/StartUp.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include "history/HistoryFile.h"
#include "settings/IniFile.h"
#include "settings/SettingsFile.h"
#include "shell/CollectionPage.h"
#include "shell/Desktop.h"
#include "shell/NavigationBar.h"
#include "shell/ProcessTuning.h"
#include "shell/QtText.h"
#include "shell/SettingsTab.h"
#include "text/Encoding.h"
#include "text/SystemTexts.h"
#include "text/TimeText.h"

namespace tavelund {
namespace {

// Lets the window's events run for `milliseconds`.
void linger(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

StartUp::StartUp(ProgramFolders folders, Desktop& desktop)
    : folders_(std::move(folders)),
      desktop_(desktop),
      settings_(folders_.settingsFile),
      // A settings file that cannot be read gives the defaults here; the settings step, or the
      // credentials' box when the program ends before it, says so.
      services_(
          serviceSettings(IniFile(folders_.settingsFile).read().valueOr({}), folders_.programDir)),
      package_(log_, services_.mallItemHost),
      stages_(services_.gatewayEndpoint, package_, gatewayPatienceOf(services_)),
      history_(historyFilePath(folders_.programDir), log_),
      recordingStages_(stages_, history_),
      splash_(std::make_unique<SplashWindow>()) {}

StartUp::~StartUp() = default;

void StartUp::run() {
    // A hidden main window is still running: closing the exit question or a message box while
    // it hides must not end the program. Only the exit question's "确 定" does.
    QApplication::setQuitOnLastWindowClosed(false);
    begin();
    loadCredentials();
    prepareWindow();
    finish();
    askForCredentials();
}

void StartUp::begin() {
    theme_.attach(Theme::kStartUpAdjustment);
    // Made after the theme, so that every control is dressed in it; hidden until the end.
    window_ = std::make_unique<MainWindow>(
        WindowSetup{items_, log_, settings_, services_, recordingStages_, package_, credentials_,
                    CredentialStore(folders_.credentialFile), desktop_, theme_,
                    folders_.packageFolder, &history_});
    splash_->show();
    splash_->showStatus(QString::fromUtf8(kConnecting));
    QApplication::processEvents();
    splash_->showStatus(QString::fromUtf8(kLoading));
    splash_->showProgress(65);
}

void StartUp::loadCredentials() {
    documentRead_ =
        credentials_.load(Transfers({.caFile = services_.caFile}), services_.configBaseUrl);
    Result<std::vector<AppCredential>> stored = CredentialStore(folders_.credentialFile).read();
    storedRead_ = stored.status();
    credentials_.setStored(std::move(stored).valueOr({}));
}

void StartUp::askForCredentials() {
    if (!storedRead_) {
        log_.write(" " +
                   systemText(Text::CredentialFileUnreadable, pathText(folders_.credentialFile),
                              utf8ToGbk(storedRead_.reason())) +
                   "\r\n");
    }
    if (!credentials_.empty()) {
        return;
    }
    // Appended piece by piece: GCC 12 takes a text put before a temporary for an overflowing copy.
    std::string lines = " ";
    lines.append(systemText(Text::CredentialsMissing)).append("\r\n");
    log_.write(lines);
    lines = " ";
    lines.append(systemText(Text::CredentialsLookedFor, services_.configBaseUrl + "/app3.xml"))
        .append(utf8ToGbk("（" + documentRead_.reason() + "）"))
        .append("\r\n");
    log_.write(lines);
    std::error_code error;
    if (!std::filesystem::exists(folders_.settingsFile, error)) {
        lines = " ";
        lines.append(systemText(Text::SettingsFileMissing, pathText(folders_.settingsFile)))
            .append("\r\n");
        log_.write(lines);
    }
    UserMessage question = systemMessage(Text::CredentialsMissing, Text::Notice);
    question.text.append("\n\n").append(systemText(Text::EnterCredentialsNow));
    if (desktop_.ask(window_.get(), question) == Desktop::Answer::Yes) {
        window_->enterCredentials();
    }
}

std::string StartUp::settingsUnreadable(const Status& read) const {
    return systemText(Text::SettingsFileUnreadable, pathText(folders_.settingsFile),
                      utf8ToGbk(read.reason()));
}

void StartUp::prepareWindow() {
    window_->showStartBanner();
    window_->collectionPage().setSavePath(defaultPackagePath(folders_.packageFolder));
    window_->applyStartUpSizes();
    theme_.exclude(window_->navigationBar());
    splash_->showProgress(85);
    window_->fillNavigationBar();
    if (const Status loaded = window_->settingsTab().load(); !loaded) {
        desktop_.showMessage(splash_.get(), {settingsUnreadable(loaded), systemText(Text::Notice)});
    }
    window_->loadSitePages();
    tray_ = std::make_unique<TrayIcon>(*window_, [this] { window_->requestExit(); });
    window_->setTrayCheck([this] { return tray_->inTray(); });
    window_->hidePageHeaders();
}

void StartUp::finish() {
    splash_->showProgress(100);
    // The splash paints its full bar meanwhile.
    linger(kSplashLingerMs);
    splash_.reset();
    window_->show();
    trimmer_.start();
    bindToFirstProcessor();
}

QString StartUp::defaultPackagePath(const std::filesystem::path& packageFolder) {
    const std::filesystem::path path =
        packageFolder / ("csv" + secondsText(currentLocalTime()) + ".csv");
    return fromLocalPath(path);
}

}  // namespace tavelund
