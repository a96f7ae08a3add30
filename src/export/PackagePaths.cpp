#include "export/PackagePaths.h"

namespace tavelund {

std::filesystem::path packageFolderOf(const std::filesystem::path& savePath) {
    const std::filesystem::path::string_type name = savePath.filename().native();
    const auto dot = name.find(static_cast<std::filesystem::path::value_type>('.'));
    return savePath.parent_path() / (dot == std::filesystem::path::string_type::npos
                                         ? decltype(name)()
                                         : name.substr(0, dot));
}

}  // namespace tavelund
