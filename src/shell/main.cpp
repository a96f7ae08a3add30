// tavelund: the desktop program.

#include <QApplication>
#include <QIcon>

#include <cstdio>

#include "settings/SettingsFile.h"
#include "shell/Desktop.h"
#include "shell/Pictures.h"
#include "shell/QtText.h"
#include "shell/StartUp.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    tavelund::pictures::load();
    tavelund::useChineseFont();
    if (!tavelund::useChineseTranslations()) {
        std::fputs(
            "tavelund: Qt's Chinese translations (qtbase_zh_CN.qm) were not found; "
            "Qt's own texts stay English\n",
            stderr);
    }
    QApplication::setWindowIcon(QIcon(QString::fromUtf8(tavelund::pictures::kWindowIcon)));

    tavelund::QtDesktop desktop;
    tavelund::StartUp startUp(
        tavelund::programFolders(tavelund::localPath(QApplication::applicationDirPath())), desktop);
    if (!startUp.run()) {
        return 0;
    }
    return QApplication::exec();
}
