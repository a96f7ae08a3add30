#include "shell/StartUp.h"

#include "settings/IniFile.h"
#include "settings/SettingsFile.h"
#include "shell/CollectionPage.h"
#include "shell/Desktop.h"
#include "shell/QtText.h"
#include "shell/SettingsTab.h"
#include "text/TimeText.h"

namespace tavelund {

StartUp::StartUp(std::filesystem::path runDirectory, Desktop& desktop)
    : runDirectory_(std::move(runDirectory)),
      desktop_(desktop),
      settings_(settingsFilePath(runDirectory_)),
      services_(loadServiceSettings(IniFile(settingsFilePath(runDirectory_)), runDirectory_)),
      package_(log_, services_.mallItemHost),
      stages_(services_.gatewayEndpoint, package_) {}

StartUp::~StartUp() = default;

bool StartUp::run() {
    if (const std::optional<UserMessage> failure = credentials_.load(services_.configBaseUrl)) {
        desktop_.showMessage(nullptr, *failure);
        return false;
    }
    window_ =
        std::make_unique<MainWindow>(WindowSetup{items_, log_, settings_, services_, stages_,
                                                 package_, credentials_, desktop_, runDirectory_});
    window_->collectionPage().setSavePath(defaultPackagePath(runDirectory_));
    window_->applyStartUpSizes();
    window_->settingsTab().load();
    window_->loadSitePages();
    window_->show();
    return true;
}

QString StartUp::defaultPackagePath(const std::filesystem::path& runDirectory) {
    const std::filesystem::path path =
        runDirectory / ("csv" + secondsText(currentLocalTime()) + ".csv");
    return fromLocalPath(path);
}

}  // namespace tavelund
