#pragma once
// The settings file behind the settings page: filled into the page once at start-up, written
// back from it on "保存配置".

#include <array>
#include <atomic>
#include <filesystem>
#include <string>

#include "settings/ExportOptions.h"
#include "settings/IniFile.h"
#include "text/SystemTexts.h"

namespace tavelund {

// The items of "组合框1", in their order; None stands for no selection (an empty combo text).
enum class ImageFailureChoice {
    None = -1,
    Keep = 0,             // "保持不变"
    Delete = 1,           // "删除图片"
    RetryThenDelete = 2,  // "重新下载 仍失败删除"
};

// The state of the settings page's controls that the store reads and writes. The desktop binds
// its widgets to it; the engine never touches the widgets themselves.
struct SettingsPage {
    bool downloadDescriptionImages = false;  // "选择框6"
    bool taobaoImagesOnly = false;           // "选择框7"
    bool taobaoImagesOnlyEnabled = true;     // whether "选择框7" is enabled
    bool adjustPrice = false;                // "选择框1"
    bool unifyStock = false;                 // "选择框2"
    ImageFailureChoice imageFailureChoice = ImageFailureChoice::None;  // "组合框1"
    std::string pricePercent = "100";                                  // "编辑框4"
    std::string priceDecimals = "0";                                   // "编辑框6"
    std::string stockValue = "100";                                    // "编辑框5"
    // "价格1" -> "价格11", "价格2" -> "价格22", "价格3" -> "价格33"
    std::array<TextReplacement, 3> replacements;
    bool version4Selected = false;  // "单选框1" (4.X) selected; otherwise "单选框2" (5.X)
    std::string importFolder;       // "导入位置": where the package folder goes on import

    friend bool operator==(const SettingsPage&, const SettingsPage&) = default;
};

class SettingsStore {
public:
    explicit SettingsStore(std::filesystem::path settingsFile) : ini_(std::move(settingsFile)) {}

    // Fills the page from the file; a missing file, section or key reads as the empty text. A
    // file that is there but cannot be read fills the page as a missing one would and fails with
    // the reason; a save then refuses to write over it.
    Status load(SettingsPage& page);

    // Writes the page into the file (creating its folder when missing) and returns the message
    // to show in every case: the confirmation, the request to choose a failure mode, why a
    // ticked price or stock rule or the import folder cannot be used (then nothing is written),
    // or where and why the file could not be written. The import folder is written only when
    // it is set or the file holds one, so a file of a seller who never set it keeps its keys.
    UserMessage save(const SettingsPage& page);

    // The page as it stands plus the held values: the failure mode and the package version
    // are held apart from the page, so that a change of the combo box or the radio buttons
    // counts only once saved (None and 0 before the first load); the title cut and the picture
    // fit, keys of our own in "SAVE" ("cut_title", "fit_pictures"), have no control on the page:
    // on unless the file says "假", and never written by a save.
    ExportOptions exportOptions(const SettingsPage& page) const;

private:
    void fill(const IniContent& settings, SettingsPage& page);

    IniFile ini_;
    std::atomic<ImageFailureMode> imageFailureMode_{ImageFailureMode::None};
    std::atomic<int> packageVersion_{0};
    std::atomic<bool> cutLongTitles_{true};
    std::atomic<bool> fitPictures_{true};
};

}  // namespace tavelund
