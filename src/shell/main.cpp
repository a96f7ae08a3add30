// tavelund: the desktop program.

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

#include <cstdio>

#include "settings/SettingsFile.h"
#include "shell/Desktop.h"
#include "shell/Pictures.h"
#include "shell/QtText.h"
#include "shell/StartUp.h"
#include "text/Encoding.h"

int main(int argc, char** argv) {
    // Comes before everything else, because the message box, the icon and the event loop need it.
    QApplication application(argc, argv);
    // Every text the program shows rests on the GBK conversions: without them, say why and end.
    if (const tavelund::Status encodings = tavelund::checkEncodings(); !encodings) {
        // The reason is decoded straight from UTF-8, without the GBK conversions whose failure it
        // reports. The box runs its own modal loop, so it works before exec().
        QMessageBox::critical(nullptr, QStringLiteral("Tavelund"),
                              QString::fromUtf8(encodings.reason()));
        return 1;
    }
    tavelund::pictures::load();
    tavelund::useChineseFont();
    // Missing translations are only reported; the start-up goes on.
    if (!tavelund::useChineseTranslations()) {
        std::fputs(
            "tavelund: Qt's Chinese translations (qtbase_zh_CN.qm) were not found; "
            "Qt's own texts stay English\n",
            stderr);
    }
    QApplication::setWindowIcon(QIcon(QString::fromUtf8(tavelund::pictures::kWindowIcon)));

    // Declared before `startUp`, which is given it, so it is destroyed after it. Both live until
    // exec() returns.
    tavelund::QtDesktop desktop;
    tavelund::StartUp startUp(
        tavelund::programFolders(tavelund::localPath(QApplication::applicationDirPath())), desktop);
    startUp.run();
    return QApplication::exec();
}
