// Qt's own texts, which the program does not write itself, in Chinese.

#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

#include "shell/QtText.h"

namespace tavelund {
namespace {

// The text without its accelerator ("撤消(&U)" gives "撤消") and shortcut.
QString withoutAccelerator(QString text) {
    // The bracketed form is taken off whole, as its letter would otherwise count as Latin. A bare
    // "&" goes next, and a tab starts the shortcut, so "撤消(&U)\tCtrl+Z" leaves "撤消".
    static const QRegularExpression kAccelerator(QStringLiteral("\\(&.\\)|&|\\t.*$"));
    return text.remove(kAccelerator);
}

bool holdsLatinLetters(const QString& text) {
    static const QRegularExpression kLatin(QStringLiteral("[A-Za-z]"));
    return text.contains(kLatin);
}

TEST(ChineseTextTest, QtsOwnButtonsAndMenusSpeakChinese) {
    // Comes before any widget is made, because Qt looks up these texts while building the buttons
    // and the menu.
    ASSERT_TRUE(useChineseTranslations())
        << "Qt's Chinese translations are missing: install qt6-translations-l10n";

    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("提示"), QStringLiteral("已经保存！"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    for (const auto button : {QMessageBox::Ok, QMessageBox::Cancel}) {
        const QString text = withoutAccelerator(box.button(button)->text());
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(holdsLatinLetters(text)) << text.toStdString();
    }

    QLineEdit edit(QStringLiteral("http://item.taobao.com/"));
    // The caller owns the menu Qt returns. Declared after the line edit, it is destroyed before
    // it.
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    int items = 0;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            ++items;
            EXPECT_FALSE(holdsLatinLetters(withoutAccelerator(action->text())))
                << action->text().toStdString();
        }
    }
    // A menu without entries would pass the loop unchecked, so a minimum count is required.
    EXPECT_GE(items, 5);
}

}  // namespace
}  // namespace tavelund
