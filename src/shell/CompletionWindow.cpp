#include "shell/CompletionWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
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

CompletionWindow::CompletionWindow(const JobTotals& totals, QWidget* parent,
                                   std::function<void(const std::filesystem::path& list)> retry)
    : QWidget(parent, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("复制完成！"));
    const bool offerRetry = !totals.retryList.empty() && retry;
    const int height = offerRetry ? kHeight + kRetryHeight : kHeight;
    setFixedSize(kWidth, height);
    // A package that could not be written is no finished copy, whatever the counts say.
    line(this, "标签1",
         totals.package ? QStringLiteral("复制已经完成：") : QStringLiteral("数据包写入失败！"),
         14);
    line(this, "标签2", QStringLiteral("下载总数： %1").arg(totals.rowCount), 44);
    line(this, "标签3", QStringLiteral("成功下载： %1").arg(totals.successCount), 72);
    line(this, "标签4", QStringLiteral("下载失败： %1").arg(totals.failureCount), 100);
    line(this, "图片失败标签", QStringLiteral("图片失败： %1").arg(totals.picturesFailed), 124, 20);
    if (offerRetry) {
        auto* button = new QPushButton(QStringLiteral("重新导出失败的宝贝"), this);
        button->setObjectName(QStringLiteral("重试按钮"));
        button->setGeometry(24, kHeight, 164, 26);
        connect(button, &QPushButton::clicked, this,
                [this, retry = std::move(retry), list = totals.retryList] {
                    close();
                    retry(list);
                });
    }
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        move(placeOn(screen->geometry(), height));
    }
}

QPoint CompletionWindow::placeOn(const QRect& screen, int height) {
    return {screen.x() + screen.width() - kWidth - 10, screen.y() + screen.height() - height - 30};
}

}  // namespace tavelund
