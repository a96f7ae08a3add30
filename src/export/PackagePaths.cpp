/*
 * Derives the package folder from the path of the package file and turns down paths that give no
 * usable folder name.
 */
#include "export/PackagePaths.h"

#include <system_error>

#include "text/Encoding.h"
#include "text/GbkText.h"
#include "text/SystemTexts.h"

namespace tavelund {

// "out/shop.v2.csv" gives "out/shop", while "out/.csv" gives "out/" with an empty last part, which
// checkSavePath refuses.
std::filesystem::path packageFolderOf(const std::filesystem::path& savePath) {
    const std::filesystem::path::string_type name = savePath.filename().native();
    const auto dot = name.find(static_cast<std::filesystem::path::value_type>('.'));
    return savePath.parent_path() / (dot == std::filesystem::path::string_type::npos
                                         ? decltype(name)()
                                         : name.substr(0, dot));
}

Status checkSavePath(const std::filesystem::path& savePath) {
    const std::string name = pathUtf8(savePath.filename());
    std::error_code error;
    // With the error code, a path that cannot be examined counts as no folder instead of throwing.
    if (!asciiLower(name).ends_with(".csv") || packageFolderOf(savePath).filename().empty() ||
        std::filesystem::is_directory(savePath, error)) {
        return Failure{gbkToUtf8(systemText(Text::SavePathNotCsv, pathText(savePath)))};
    }
    return {};
}

}  // namespace tavelund
