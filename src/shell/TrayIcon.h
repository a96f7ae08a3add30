#pragma once
// The program's icon in the system tray, which keeps a hidden main window reachable: the
// window's icon with the window's title as its tip; a click or a double click shows the window in
// its normal state (trays that speak StatusNotifierItem report only the click); the right button
// opens the menu "系统菜单" with "显示主窗口" and "退出程序".
//
// When the tray's host restarts, Qt puts the icon back by itself: on X11 (XEmbed) it watches the
// tray's manager selection and docks the icon again when a new tray announces itself; over
// D-Bus (StatusNotifierItem) it registers the icon again when the watcher service comes back.

#include <QObject>
#include <QSystemTrayIcon>

#include <functional>

class QMenu;
class QWidget;

namespace tavelund {

class TrayIcon : public QObject {
    Q_OBJECT

public:
    // `exitRequested` runs when "退出程序" is chosen.
    TrayIcon(QWidget& window, std::function<void()> exitRequested);
    ~TrayIcon() override;

    // Whether the icon is in a tray now, so that a hidden window can be found again. Where a
    // tray has come up since the icon was added, the icon is put into it first.
    bool inTray();

    QSystemTrayIcon& icon() { return icon_; }

    // What the icon does on a click of the tray: a click or a double click brings the window
    // back.
    void activate(QSystemTrayIcon::ActivationReason reason);

private:
    // In its normal state (not minimised, not maximised), in front.
    void showWindow();

    QWidget& window_;
    QMenu* menu_;
    QSystemTrayIcon icon_;
    // False while the icon was shown without a tray to take it: Qt then docks it only when it
    // is shown again.
    bool shownWithTray_ = false;
};

}  // namespace tavelund
