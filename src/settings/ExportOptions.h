#pragma once
// The settings record that drives an export, read by the workers at the moment they need a value.

#include <array>
#include <string>

#include "text/Result.h"

namespace tavelund {

// What happens to a description picture whose download gives no bytes ("组合框1"); None, before
// the settings are first loaded, acts as Keep.
enum class ImageFailureMode { None = 0, Keep = 1, Delete = 2, RetryThenDelete = 3 };

struct TextReplacement {
    std::string find;
    std::string replaceWith;

    friend bool operator==(const TextReplacement&, const TextReplacement&) = default;
};

struct ExportOptions {
    bool downloadDescriptionImages = false;
    bool taobaoImagesOnly = false;
    ImageFailureMode imageFailureMode = ImageFailureMode::RetryThenDelete;
    bool adjustPrice = false;
    std::string pricePercent;
    std::string priceDecimals;
    bool unifyStock = false;
    std::string stockValue;
    std::array<TextReplacement, 3> replacements;
    int packageVersion = 5;
    // Where the package folder will be on the Windows machine that imports the package (GBK,
    // as typed): description pictures are then named as the listing tool reads them there.
    // Empty: the package is imported on this machine.
    std::string importFolder;
    // What the listing tool would refuse, made to fit as the item is stored: a title over 60
    // GBK bytes cut at a character boundary, a main or property picture over 500 KB or in a
    // format it does not take written anew as a JPEG. Off, the package check reports them.
    bool cutLongTitles = true;
    bool fitPictures = true;
};

// Whether the price and stock rules can be applied as they stand: a ticked "价格调整" needs a
// percentage above 0 (an empty or wrong one would make every price 0), a ticked "库存统一为" a
// whole number of 0 or more. Fails with the message to show (UTF-8) otherwise. The settings
// page checks before it saves, the desktop before it starts an export.
Status checkRuleValues(const ExportOptions& options);

// The import folder of `options` as a description's addresses name it: spaces at its ends and
// backslashes at its end dropped; empty when none is set. Fails with the message to show (UTF-8)
// when it is no full Windows path of a folder: a drive ("D:\...") or a network share
// ("\\server\share\...") and at least one folder below it (the package folder must have a
// place beside it for the package file), without the characters a Windows path cannot hold or
// that would end the address in a description (a quote, "<", ">", a line break).
Result<std::string> importFolderOf(const ExportOptions& options);

}  // namespace tavelund
