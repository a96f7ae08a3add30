#pragma once
// What the main window works with, made by the start-up (or a test) and outliving the window.

#include <filesystem>

#include "api/CredentialList.h"
#include "api/CredentialStore.h"
#include "core/ItemList.h"
#include "export/DataPackage.h"
#include "export/ItemStages.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsStore.h"

namespace tavelund {

class Desktop;
class LogQueue;
class ShopHistoryRecorder;
class Theme;

struct WindowSetup {
    ItemList& items;
    LogQueue& log;
    SettingsStore& settings;
    ServiceSettings services;
    // The export's stages (tests put stand-ins here) and its package, whose folder the window
    // derives from the save path it sets.
    ItemStagesFactory& stages;
    DataPackage& package;
    // What a job signs with; "应用凭据" changes its stored part, kept in `credentialStore`.
    CredentialList& credentials;
    CredentialStore credentialStore;
    Desktop& desktop;
    // The look the sliders "滑块条1" to "滑块条3" adjust.
    Theme& theme;
    // Where the program writes files of its own (temp.xls): the default package folder.
    std::filesystem::path workFolder;
    // Where collections and exports are recorded; none: nowhere (tests). `stages` must then
    // hand it the lines (LineRecordingFactory).
    ShopHistoryRecorder* history = nullptr;
};

}  // namespace tavelund
