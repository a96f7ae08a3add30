/*
 * Lays out a small modal question box with controls at fixed positions and turns its two buttons
 * into the dialog's result, accepted or rejected, which is all a caller has to look at.
 */
#include "shell/ExitWindow.h"

#include <QLabel>
#include <QPushButton>

#include "shell/Controls.h"
#include "shell/Pictures.h"

namespace tavelund {

ExitWindow::ExitWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("退出程序？"));
    setFixedSize(273, 163);
    setModal(true);

    auto* icon = place(new QLabel(this), "图片框1", {16, 27, 40, 40});
    icon->setPixmap(QPixmap(QString::fromUtf8(pictures::kExitIcon)));
    auto* text =
        place(new QLabel(QStringLiteral("你是否确定退出程序！"), this), "标签1", {68, 20, 190, 54});
    text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* confirm =
        place(new QPushButton(QStringLiteral("确 定"), this), "按钮1", {88, 89, 72, 26});
    auto* cancel =
        place(new QPushButton(QStringLiteral("取 消"), this), "按钮2", {168, 90, 72, 26});
    // Enter then confirms, unless the focus has moved to the other button.
    confirm->setDefault(true);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace tavelund
