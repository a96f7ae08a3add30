#pragma once
// What the main window works with, made by the start-up (or a test) and outliving the window.

#include <filesystem>

#include "api/CredentialList.h"
#include "core/ItemList.h"
#include "export/ItemStages.h"
#include "export/PackageWriter.h"
#include "settings/ServiceSettings.h"
#include "settings/SettingsStore.h"

namespace tavelund {

class Desktop;

struct WindowSetup {
    ItemList& items;
    SettingsStore& settings;
    ServiceSettings services;
    // The export's stages and package; tests put stand-ins here.
    ItemStagesFactory& stages;
    PackageWriter& packageWriter;
    const CredentialList& credentials;
    Desktop& desktop;
    // The folder of the program: temp.xls goes there.
    std::filesystem::path runDirectory;
};

}  // namespace tavelund
