#include "shell/CompletionWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace tavelund {
namespace {

QLabel* line(QWidget* window, const char* name, const QString& text, int y, int height = 22) {
    auto* label = new QLabel(text, window);
    label->setObjectName(QString::fromUtf8(name));
    label->setGeometry(24, y, 170, height);
    return label;
}

}  // namespace

CompletionWindow::CompletionWindow(const JobTotals& totals, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("复制完成！"));
    setFixedSize(kWidth, kHeight);
    // A package that could not be written is no finished copy, whatever the counts say.
    line(this, "标签1",
         totals.packageWritten ? QStringLiteral("复制已经完成：")
                               : QStringLiteral("数据包写入失败！"),
         14);
    line(this, "标签2", QStringLiteral("下载总数： %1").arg(totals.rowCount), 44);
    line(this, "标签3", QStringLiteral("成功下载： %1").arg(totals.successCount), 72);
    line(this, "标签4", QStringLiteral("下载失败： %1").arg(totals.failureCount), 100);
    line(this, "图片失败标签", QStringLiteral("图片失败： %1").arg(totals.picturesFailed), 124, 20);
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        move(placeOn(screen->geometry()));
    }
}

QPoint CompletionWindow::placeOn(const QRect& screen) {
    return {screen.x() + screen.width() - kWidth - 10, screen.y() + screen.height() - kHeight - 30};
}

}  // namespace tavelund
