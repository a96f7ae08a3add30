#include "shell/CompletionWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace tavelund {
namespace {

QLabel* line(QWidget* window, const char* name, const QString& text, int y) {
    auto* label = new QLabel(text, window);
    label->setObjectName(QString::fromUtf8(name));
    label->setGeometry(24, y, 170, 22);
    return label;
}

}  // namespace

CompletionWindow::CompletionWindow(const JobTotals& totals, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("复制完成！"));
    setFixedSize(kWidth, kHeight);
    line(this, "标签1", QStringLiteral("复制已经完成："), 14);
    line(this, "标签2", QStringLiteral("下载总数： %1").arg(totals.rowCount), 44);
    line(this, "标签3", QStringLiteral("成功下载： %1").arg(totals.successCount), 72);
    line(this, "标签4", QStringLiteral("下载失败： %1").arg(totals.failureCount), 100);
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        move(placeOn(screen->geometry()));
    }
}

QPoint CompletionWindow::placeOn(const QRect& screen) {
    return {screen.x() + screen.width() - kWidth - 10, screen.y() + screen.height() - kHeight - 30};
}

}  // namespace tavelund
