#pragma once
// The engine's GBK texts at the edge of the windows.

#include <QString>

#include <filesystem>
#include <string>
#include <string_view>

namespace tavelund {

QString fromGbk(std::string_view gbk);
// Characters that GBK lacks become "?".
std::string toGbk(const QString& text);

// A path the user chose, as a path of the platform and as the engine's GBK path text.
std::filesystem::path localPath(const QString& path);
std::string gbkPathText(const QString& path);
QString fromLocalPath(const std::filesystem::path& path);

}  // namespace tavelund
