/*
 * Carries text and paths between Qt and the standard library, with UTF-8 as the step between, and
 * sets the font and language for the whole application. useChineseTranslations() needs the
 * application object to exist, because the translator is owned by it and installed in it.
 */
#include "shell/QtText.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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
    // The char8_t string tells std::filesystem::path that the bytes are UTF-8; plain chars would
    // be read in the platform's narrow encoding, which on Windows is a code page.
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.constData()),
                                               static_cast<std::size_t>(utf8.size())));
}

QString fromLocalPath(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return QString::fromUtf8(reinterpret_cast<const char*>(utf8.data()),
                             static_cast<qsizetype>(utf8.size()));
}

QStringList chineseFontFamilies() {
    return {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei"),
            QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC")};
}

QFont chineseFont(int pixelSize) {
    QFont font;
    font.setFamilies(chineseFontFamilies());
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Normal);
    return font;
}

void useChineseFont() {
    QApplication::setFont(chineseFont());
}

bool useChineseTranslations() {
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    // Set before the translations are looked for, so the default locale stays Chinese even when
    // this function returns false.
    QLocale::setDefault(chinese);
    // Installing a translator does not hand over ownership, so the application is made its parent
    // and keeps it alive. On failure it is deleted here instead of staying behind unused.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

}  // namespace tavelund
