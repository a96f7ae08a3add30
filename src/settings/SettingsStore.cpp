#include "settings/SettingsStore.h"

#include <initializer_list>
#include <string_view>
#include <system_error>

#include "text/Encoding.h"
#include "text/SystemErrors.h"

namespace tavelund {
namespace {

// The keys of the three replacement pairs. The second replacement lives under "to3" and the
// third under "to2": files written by earlier versions read back unchanged only with this
// crossing.
constexpr std::string_view kFindKeys[3] = {"1", "2", "3"};
constexpr std::string_view kReplaceKeys[3] = {"to1", "to3", "to2"};
// Our own key of "SAVE": where the package folder will be on the machine that imports it.
constexpr std::string_view kImportFolderKey = "import_folder";
// Our own keys of "SAVE" without a control: whether long titles are cut and pictures made to fit
// the listing tool.
constexpr std::string_view kCutTitleKey = "cut_title";
constexpr std::string_view kFitPicturesKey = "fit_pictures";

bool ticked(const IniContent& settings, std::string_view section, std::string_view key) {
    return settings.value(section, key) == systemText(Text::Yes);
}

std::string boolText(bool value) {
    return systemText(value ? Text::Yes : Text::No);
}

struct Entry {
    std::string_view section;
    std::string_view key;
    std::string value;
};

// Writes the entries in order and stops at the first that fails.
Status writeAll(const IniFile& ini, std::initializer_list<Entry> entries) {
    for (const Entry& entry : entries) {
        if (Status written = ini.write(entry.section, entry.key, entry.value); !written) {
            return written;
        }
    }
    return {};
}

Status createFolderOf(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) {
        return Failure{systemErrorText(error)};
    }
    return {};
}

// Written only when set or when the file holds one, so a file of a seller who never set it keeps
// its keys.
Status writeImportFolder(const IniFile& ini, const std::string& folder) {
    if (folder.empty()) {
        const Result<std::string> kept = ini.read("SAVE", kImportFolderKey);
        if (!kept || kept->empty()) {
            return kept.status();
        }
    }
    return ini.write("SAVE", kImportFolderKey, folder);
}

// Where and why, so that the seller can do something about it.
UserMessage saveFailed(const IniFile& ini, const Status& status) {
    return systemMessage(Text::SettingsSaveFailed, Text::Notice,
                         pathText(ini.path()) + utf8ToGbk("（" + status.reason() + "）"));
}

}  // namespace

Status SettingsStore::load(SettingsPage& page) {
    const Result<IniContent> settings = ini_.read();
    fill(settings.valueOr({}), page);
    return settings.status();
}

void SettingsStore::fill(const IniContent& settings, SettingsPage& page) {
    page.downloadDescriptionImages = ticked(settings, "DL_PIC", "download");
    page.taobaoImagesOnly = ticked(settings, "DL_PIC", "taobao_only");
    page.adjustPrice = ticked(settings, "PR_INFO", "p_type");
    page.unifyStock = ticked(settings, "PR_INFO", "n_type");
    // Only here: ticking "选择框6" later leaves "选择框7" as it is.
    page.taobaoImagesOnlyEnabled = page.downloadDescriptionImages;

    const std::string fall = settings.value("DL_PIC", "fall");
    if (fall.empty() || fall == "3") {
        page.imageFailureChoice = ImageFailureChoice::RetryThenDelete;
        imageFailureMode_ = ImageFailureMode::RetryThenDelete;
    } else if (fall == "1") {
        page.imageFailureChoice = ImageFailureChoice::Keep;
        imageFailureMode_ = ImageFailureMode::Keep;
    } else if (fall == "2") {
        page.imageFailureChoice = ImageFailureChoice::Delete;
        imageFailureMode_ = ImageFailureMode::Delete;
    }  // any other value leaves the combo box and the mode as they were

    page.pricePercent = settings.value("PR_INFO", "price");
    page.priceDecimals = settings.value("PR_INFO", "price_num");
    page.stockValue = settings.value("PR_INFO", "num");
    for (std::size_t i = 0; i < page.replacements.size(); ++i) {
        page.replacements[i].find = settings.value("REPLACE", kFindKeys[i]);
        page.replacements[i].replaceWith = settings.value("REPLACE", kReplaceKeys[i]);
    }

    page.version4Selected = settings.value("SAVE", "type") == "4";
    packageVersion_ = page.version4Selected ? 4 : 5;
    page.importFolder = settings.value("SAVE", kImportFolderKey);
    cutLongTitles_ = settings.value("SAVE", kCutTitleKey) != systemText(Text::No);
    fitPictures_ = settings.value("SAVE", kFitPicturesKey) != systemText(Text::No);
}

UserMessage SettingsStore::save(const SettingsPage& page) {
    const ExportOptions options = exportOptions(page);
    if (const Status usable = checkRuleValues(options); !usable) {
        return {utf8ToGbk(usable.reason()), systemText(Text::Notice)};
    }
    if (const Result<std::string> folder = importFolderOf(options); !folder) {
        return {utf8ToGbk(folder.reason()), systemText(Text::Notice)};
    }
    Status written = createFolderOf(ini_.path());
    if (written) {
        written = writeAll(ini_, {{"DL_PIC", "download", boolText(page.downloadDescriptionImages)},
                                  {"DL_PIC", "taobao_only", boolText(page.taobaoImagesOnly)},
                                  {"PR_INFO", "p_type", boolText(page.adjustPrice)},
                                  {"PR_INFO", "n_type", boolText(page.unifyStock)}});
    }
    if (!written) {
        return saveFailed(ini_, written);
    }

    if (page.imageFailureChoice == ImageFailureChoice::None) {
        return systemMessage(Text::ChooseFailureMode, Text::Information);
    }
    // The choice's index in "组合框1" is one less than the mode it stands for.
    const int mode = static_cast<int>(page.imageFailureChoice) + 1;
    if (mode >= 1 && mode <= 3) {
        if (written = ini_.write("DL_PIC", "fall", std::to_string(mode)); !written) {
            return saveFailed(ini_, written);
        }
        imageFailureMode_ = static_cast<ImageFailureMode>(mode);
    }

    const auto& pairs = page.replacements;
    const std::string version = page.version4Selected ? "4" : "5";
    written = writeAll(ini_, {{"PR_INFO", "price", page.pricePercent},
                              {"PR_INFO", "price_num", page.priceDecimals},
                              {"PR_INFO", "num", page.stockValue},
                              {"REPLACE", kFindKeys[0], pairs[0].find},
                              {"REPLACE", kFindKeys[1], pairs[1].find},
                              {"REPLACE", kFindKeys[2], pairs[2].find},
                              {"REPLACE", kReplaceKeys[0], pairs[0].replaceWith},
                              {"REPLACE", kReplaceKeys[1], pairs[1].replaceWith},
                              {"REPLACE", kReplaceKeys[2], pairs[2].replaceWith},
                              {"SAVE", "type", version}});
    if (written) {
        written = writeImportFolder(ini_, page.importFolder);
    }
    if (!written) {
        return saveFailed(ini_, written);
    }
    packageVersion_ = page.version4Selected ? 4 : 5;
    return systemMessage(Text::SettingsSaved, Text::Notice);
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
    options.importFolder = page.importFolder;
    options.cutLongTitles = cutLongTitles_.load();
    options.fitPictures = fitPictures_.load();
    return options;
}

}  // namespace tavelund
