#include "shell/QtText.h"

#include "text/Encoding.h"

namespace tavelund {

QString fromGbk(std::string_view gbk) {
    return QString::fromStdString(gbkToUtf8(gbk));
}

std::string toGbk(const QString& text) {
    return utf8ToGbk(text.toStdString());
}

// Through UTF-8 on every platform: a wide string would go through the C library's locale,
// which cannot hold Chinese file names in the "C" locale.
std::filesystem::path localPath(const QString& path) {
    const QByteArray utf8 = path.toUtf8();
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.constData()),
                                               static_cast<std::size_t>(utf8.size())));
}

std::string gbkPathText(const QString& path) {
    return pathText(localPath(path));
}

QString fromLocalPath(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return QString::fromUtf8(reinterpret_cast<const char*>(utf8.data()),
                             static_cast<qsizetype>(utf8.size()));
}

}  // namespace tavelund
