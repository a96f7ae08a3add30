#include "settings/SettingsStore.h"

#include <initializer_list>
#include <string_view>
#include <system_error>

#include "text/Encoding.h"

namespace tavelund {
namespace {

struct Texts {
    std::string yes = utf8ToGbk("真");
    std::string no = utf8ToGbk("假");
    std::string saved = utf8ToGbk("已经保存！");
    std::string chooseFailureMode = utf8ToGbk("请设置图片下载失败处理方式");
    std::string saveFailed = utf8ToGbk("配置保存失败：");
    std::string notice = utf8ToGbk("提示");
    std::string information = utf8ToGbk("信息：");
};

const Texts& texts() {
    static const Texts instance;
    return instance;
}

// The keys of the three replacement pairs. The second replacement lives under "to3" and the
// third under "to2": files written by earlier versions read back unchanged only with this
// crossing.
constexpr std::string_view kFindKeys[3] = {"1", "2", "3"};
constexpr std::string_view kReplaceKeys[3] = {"to1", "to3", "to2"};

bool ticked(const IniFile& ini, std::string_view section, std::string_view key) {
    return ini.read(section, key) == texts().yes;
}

const std::string& boolText(bool value) {
    return value ? texts().yes : texts().no;
}

struct Entry {
    std::string_view section;
    std::string_view key;
    std::string_view value;
};

// Writes the entries in order and stops at the first that fails.
bool writeAll(const IniFile& ini, std::initializer_list<Entry> entries, std::string& reason) {
    for (const Entry& entry : entries) {
        if (!ini.write(entry.section, entry.key, entry.value, &reason)) {
            return false;
        }
    }
    return true;
}

bool createFolderOf(const std::filesystem::path& file, std::string& reason) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) {
        reason = error.message();
        return false;
    }
    return true;
}

UserMessage saveFailed(const std::string& reason) {
    return {texts().saveFailed + utf8ToGbk(reason), texts().notice};
}

}  // namespace

void SettingsStore::load(SettingsPage& page) {
    page.downloadDescriptionImages = ticked(ini_, "DL_PIC", "download");
    page.taobaoImagesOnly = ticked(ini_, "DL_PIC", "taobao_only");
    page.adjustPrice = ticked(ini_, "PR_INFO", "p_type");
    page.unifyStock = ticked(ini_, "PR_INFO", "n_type");
    // Only here: ticking "选择框6" later leaves "选择框7" as it is.
    page.taobaoImagesOnlyEnabled = page.downloadDescriptionImages;

    const std::string fall = ini_.read("DL_PIC", "fall");
    if (fall.empty() || fall == "3") {
        page.imageFailureChoice = RetryThenDeleteChoice;
        imageFailureMode_ = RetryThenDelete;
    } else if (fall == "1") {
        page.imageFailureChoice = KeepChoice;
        imageFailureMode_ = Keep;
    } else if (fall == "2") {
        page.imageFailureChoice = DeleteChoice;
        imageFailureMode_ = Delete;
    }  // any other value leaves the combo box and the mode as they were

    page.pricePercent = ini_.read("PR_INFO", "price");
    page.priceDecimals = ini_.read("PR_INFO", "price_num");
    page.stockValue = ini_.read("PR_INFO", "num");
    for (std::size_t i = 0; i < page.replacements.size(); ++i) {
        page.replacements[i].find = ini_.read("REPLACE", kFindKeys[i]);
        page.replacements[i].replaceWith = ini_.read("REPLACE", kReplaceKeys[i]);
    }

    page.version4Selected = ini_.read("SAVE", "type") == "4";
    packageVersion_ = page.version4Selected ? 4 : 5;
}

UserMessage SettingsStore::save(const SettingsPage& page) {
    std::string reason;
    if (!createFolderOf(ini_.path(), reason) ||
        !writeAll(ini_,
                  {{"DL_PIC", "download", boolText(page.downloadDescriptionImages)},
                   {"DL_PIC", "taobao_only", boolText(page.taobaoImagesOnly)},
                   {"PR_INFO", "p_type", boolText(page.adjustPrice)},
                   {"PR_INFO", "n_type", boolText(page.unifyStock)}},
                  reason)) {
        return saveFailed(reason);
    }

    if (page.imageFailureChoice == NoChoice) {
        return {texts().chooseFailureMode, texts().information};
    }
    static constexpr std::string_view kFallValues[] = {"1", "2", "3"};
    static constexpr int kModes[] = {Keep, Delete, RetryThenDelete};
    if (page.imageFailureChoice >= KeepChoice && page.imageFailureChoice <= RetryThenDeleteChoice) {
        if (!ini_.write("DL_PIC", "fall", kFallValues[page.imageFailureChoice], &reason)) {
            return saveFailed(reason);
        }
        imageFailureMode_ = kModes[page.imageFailureChoice];
    }

    const auto& pairs = page.replacements;
    const std::string_view version = page.version4Selected ? "4" : "5";
    if (!writeAll(ini_,
                  {{"PR_INFO", "price", page.pricePercent},
                   {"PR_INFO", "price_num", page.priceDecimals},
                   {"PR_INFO", "num", page.stockValue},
                   {"REPLACE", kFindKeys[0], pairs[0].find},
                   {"REPLACE", kFindKeys[1], pairs[1].find},
                   {"REPLACE", kFindKeys[2], pairs[2].find},
                   {"REPLACE", kReplaceKeys[0], pairs[0].replaceWith},
                   {"REPLACE", kReplaceKeys[1], pairs[1].replaceWith},
                   {"REPLACE", kReplaceKeys[2], pairs[2].replaceWith},
                   {"SAVE", "type", version}},
                  reason)) {
        return saveFailed(reason);
    }
    packageVersion_ = page.version4Selected ? 4 : 5;
    return {texts().saved, texts().notice};
}

ExportOptions SettingsStore::exportOptions(const SettingsPage& page) const {
    ExportOptions options;
    options.downloadDescriptionImages = page.downloadDescriptionImages;
    options.taobaoImagesOnly = page.taobaoImagesOnly;
    options.imageFailureMode = imageFailureMode_.load();
    options.adjustPrice = page.adjustPrice;
    options.pricePercent = page.pricePercent;
    options.priceDecimals = page.priceDecimals;
    options.unifyStock = page.unifyStock;
    options.stockValue = page.stockValue;
    options.replacements = page.replacements;
    options.packageVersion = packageVersion_.load();
    return options;
}

}  // namespace tavelund
