#pragma once
// Chinese text in the windows: the engine's GBK texts at their edge, and fonts that show them.

#include <QFont>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>
#include <string_view>

namespace tavelund {

QString fromGbk(std::string_view gbk);
// Characters that GBK lacks become "?".
std::string toGbk(const QString& text);

// A path the user chose, as a path of the platform (exactly as given: nothing is converted).
std::filesystem::path localPath(const QString& path);
QString fromLocalPath(const std::filesystem::path& path);

// Chinese text must never show as boxes, so every font names the Chinese families to try before
// the platform's default.
// "宋体" where it exists (Chinese Windows), then Chinese fonts found on other desktops.
QStringList chineseFontFamilies();

// A font of these families at this pixel size.
QFont chineseFont(int pixelSize = 12);

// Makes chineseFont() the application's font, for every window made after the call.
void useChineseFont();

// Qt's own texts (the buttons of message boxes, the file dialog, the edit boxes' menus) in
// Chinese, whatever the system's language: the program speaks Chinese everywhere. Loads Qt's
// translations from where Qt keeps them (Debian: qt6-translations-l10n); false when they are not
// there, and Qt's texts stay English.
bool useChineseTranslations();

}  // namespace tavelund
