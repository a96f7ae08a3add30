/*
 * Builds fonts from one ordered list of families, sized in pixels rather than points, so the
 * screen's resolution does not change the size asked for.
 */
#include "shell/ChineseFont.h"

#include <QApplication>

namespace tavelund {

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

}  // namespace tavelund
