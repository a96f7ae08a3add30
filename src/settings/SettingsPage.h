#pragma once
// The state of the settings page's controls that the settings store reads and writes. The
// desktop binds its widgets to it; the engine never touches the widgets themselves.

#include <array>
#include <string>

#include "settings/ExportOptions.h"

namespace tavelund {

// The items of "组合框1", in their order; -1 stands for no selection (an empty combo text).
enum ImageFailureChoice : int {
    NoChoice = -1,
    KeepChoice = 0,             // "保持不变"
    DeleteChoice = 1,           // "删除图片"
    RetryThenDeleteChoice = 2,  // "重新下载 仍失败删除"
};

struct SettingsPage {
    bool downloadDescriptionImages = false;  // "选择框6"
    bool taobaoImagesOnly = false;           // "选择框7"
    bool taobaoImagesOnlyEnabled = true;     // whether "选择框7" is enabled
    bool adjustPrice = false;                // "选择框1"
    bool unifyStock = false;                 // "选择框2"
    int imageFailureChoice = NoChoice;       // "组合框1"
    std::string pricePercent = "100";        // "编辑框4"
    std::string priceDecimals = "0";         // "编辑框6"
    std::string stockValue = "100";          // "编辑框5"
    // "价格1" -> "价格11", "价格2" -> "价格22", "价格3" -> "价格33"
    std::array<TextReplacement, 3> replacements;
    bool version4Selected = false;  // "单选框1" (4.X) selected; otherwise "单选框2" (5.X)

    friend bool operator==(const SettingsPage&, const SettingsPage&) = default;
};

}  // namespace tavelund
