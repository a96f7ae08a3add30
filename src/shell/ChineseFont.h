#pragma once
// The fonts the windows use: Chinese text must never show as boxes, so every font names the
// Chinese families to try before the platform's default.

#include <QFont>
#include <QStringList>

namespace tavelund {

// "宋体" where it exists (Chinese Windows), then Chinese fonts found on other desktops.
QStringList chineseFontFamilies();

// A font of these families at this pixel size.
QFont chineseFont(int pixelSize = 12);

// Makes chineseFont() the application's font, for every window made after the call.
void useChineseFont();

}  // namespace tavelund
