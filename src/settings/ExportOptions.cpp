#include "settings/ExportOptions.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "text/Encoding.h"
#include "text/GbkText.h"
#include "text/NumberText.h"
#include "text/SystemTexts.h"
#include "text/WindowsPath.h"

namespace tavelund {
namespace {

// The first character a Windows path cannot hold, or one that would end the address in a
// description; empty when there is none. The drive's ":" is the caller's to allow.
std::string unusableCharacter(std::string_view path) {
    for (std::size_t at = 0; at < path.size(); at += gbkCharLength(path, at)) {
        const auto byte = static_cast<unsigned char>(path[at]);
        if (byte < 0x20 || byte == 0x7F) {
            return systemText(Text::ControlCharacter);
        }
        if (std::string_view("/:*?\"'<>|").find(path[at]) != std::string_view::npos) {
            return std::string(1, path[at]);
        }
    }
    return {};
}

// `path` without the backslashes at its end.
std::string_view withoutClosingBackslashes(std::string_view path) {
    while (!path.empty() && findLastText(path, "\\") == path.size() - 1) {
        path.remove_suffix(1);
    }
    return path;
}

Failure importFolderFailure(Text text, const std::string& folder, std::string_view character = {}) {
    return Failure{gbkToUtf8(systemText(text, folder, character))};
}

}  // namespace

Status checkRuleValues(const ExportOptions& options) {
    if (options.adjustPrice) {
        const std::optional<double> percent = wholeNumber(options.pricePercent);
        if (!percent || !(*percent > 0)) {
            return Failure{gbkToUtf8(systemText(Text::PricePercentUnusable, options.pricePercent))};
        }
    }
    if (options.unifyStock) {
        const std::optional<double> stock = wholeNumber(options.stockValue);
        if (!stock || *stock < 0 || *stock != std::floor(*stock)) {
            return Failure{gbkToUtf8(systemText(Text::StockValueUnusable, options.stockValue))};
        }
    }
    return {};
}

Result<std::string> importFolderOf(const ExportOptions& options) {
    const std::string folder = trimSpaces(options.importFolder);
    if (folder.empty()) {
        return folder;
    }
    const std::size_t root = windowsRootLength(folder);
    if (root == 0) {
        return importFolderFailure(Text::ImportFolderNotWindows, folder);
    }
    // The parts after the root name folders; those of a share start with its server and name.
    const std::size_t rootParts = root == 2 ? 2 : 0;
    const std::string_view rest = withoutClosingBackslashes(std::string_view(folder).substr(root));
    if (const std::string character = unusableCharacter(rest); !character.empty()) {
        return importFolderFailure(Text::ImportFolderBadCharacter, folder, character);
    }
    const std::vector<std::string_view> parts = windowsPathParts(rest);
    if (parts.size() <= rootParts ||
        std::ranges::any_of(parts, [](std::string_view part) { return part.empty(); })) {
        return importFolderFailure(Text::ImportFolderNotWindows, folder);
    }
    return folder.substr(0, root + rest.size());
}

}  // namespace tavelund
