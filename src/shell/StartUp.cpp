#include "shell/StartUp.h"

#include "settings/IniFile.h"
#include "settings/SettingsFile.h"
#include "shell/CollectionPage.h"
#include "shell/Desktop.h"
#include "shell/SettingsTab.h"
#include "text/TimeText.h"

namespace tavelund {

StartUp::StartUp(std::filesystem::path runDirectory, Desktop& desktop)
    : runDirectory_(std::move(runDirectory)),
      desktop_(desktop),
      settings_(settingsFilePath(runDirectory_)),
      services_(loadServiceSettings(IniFile(settingsFilePath(runDirectory_)), runDirectory_)) {}

StartUp::~StartUp() = default;

bool StartUp::run(ItemStagesFactory& stages, PackageWriter& packageWriter) {
    if (const std::optional<UserMessage> failure = credentials_.load(services_.configBaseUrl)) {
        desktop_.showMessage(nullptr, *failure);
        return false;
    }
    window_ = std::make_unique<MainWindow>(WindowSetup{items_, settings_, services_, stages,
                                                       packageWriter, credentials_, desktop_,
                                                       runDirectory_});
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
    return QString::fromStdWString(path.wstring());
}

}  // namespace tavelund
