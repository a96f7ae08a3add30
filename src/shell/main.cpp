// tavelund: the desktop program.

#include <QApplication>
#include <QIcon>

#include "shell/Desktop.h"
#include "shell/Pictures.h"
#include "shell/QtText.h"
#include "shell/StartUp.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    tavelund::pictures::load();
    tavelund::useChineseFont();
    QApplication::setWindowIcon(QIcon(QString::fromUtf8(tavelund::pictures::kWindowIcon)));

    tavelund::QtDesktop desktop;
    tavelund::StartUp startUp(tavelund::localPath(QApplication::applicationDirPath()), desktop);
    if (!startUp.run()) {
        return 0;
    }
    return QApplication::exec();
}
