/*
 * Ties a tray icon and its menu to the main window. A click on the icon and the first menu entry
 * both end in showWindow, while the second entry runs the exit callback by way of the event loop.
 * A flag remembers whether there was a tray when the icon was shown, and inTray uses it to dock
 * the icon once a tray has come up.
 */
#include "shell/TrayIcon.h"

#include <QCoreApplication>
#include <QMenu>
#include <QWidget>

namespace tavelund {

TrayIcon::TrayIcon(QWidget& window, std::function<void()> exitRequested)
    : window_(window), menu_(new QMenu) {
    menu_->setObjectName(QStringLiteral("系统菜单"));
    connect(menu_->addAction(QStringLiteral("显示主窗口")), &QAction::triggered, this,
            &TrayIcon::showWindow);
    QAction* exit = menu_->addAction(QStringLiteral("退出程序"));
    connect(exit, &QAction::triggered, this, [exitRequested = std::move(exitRequested)] {
        // Queued: the menu closes before the modal exit question opens.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [exitRequested] { exitRequested(); },
            Qt::QueuedConnection);
    });

    icon_.setIcon(window.windowIcon());
    icon_.setToolTip(window.windowTitle());
    // Qt opens the context menu at the pointer on a press of the right button.
    icon_.setContextMenu(menu_);
    connect(&icon_, &QSystemTrayIcon::activated, this, &TrayIcon::activate);
    shownWithTray_ = QSystemTrayIcon::isSystemTrayAvailable();
    icon_.show();
}

TrayIcon::~TrayIcon() {
    icon_.hide();
    // The menu has no parent and setContextMenu does not take ownership, so it is deleted here,
    // after the icon that offers it is hidden.
    delete menu_;
}

bool TrayIcon::inTray() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        return false;
    }
    if (!shownWithTray_) {
        // Hidden first, because showing an icon that already counts as visible does nothing.
        icon_.hide();
        icon_.show();
        shownWithTray_ = true;
    }
    return true;
}

void TrayIcon::activate(QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
        showWindow();
    }
}

void TrayIcon::showWindow() {
    window_.showNormal();
    window_.raise();
    window_.activateWindow();
}

}  // namespace tavelund
