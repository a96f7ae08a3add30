/*
 * Checks the tray icon against a real main window: its picture and title, its two-entry menu, and
 * how each kind of click acts on the window. The tray brings the window back by itself but does
 * not end the program; it calls the function it was given, which here merely counts. Each way back
 * must leave the window visible and neither minimised nor maximised.
 */
#include "shell/TrayIcon.h"

#include <QMenu>

#include <gmock/gmock.h>

#include "WindowFixture.h"

namespace tavelund {
namespace {

using testing::waitForGui;
using testing::WindowFixture;

class TrayIconTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // The function captures the fixture. The counter is declared before the tray, so it is
        // still alive for as long as the tray can call it.
        tray = std::make_unique<TrayIcon>(*window, [this] { ++exitRequests; });
    }

    int exitRequests = 0;
    std::unique_ptr<TrayIcon> tray;
};

TEST_F(TrayIconTest, ShowsTheWindowsIconAndTitleAndOpensTheSystemMenu) {
    EXPECT_EQ(tray->icon().toolTip(), QStringLiteral("Tavelund V3.12"));
    // Icons have no equality of their own, so both are rendered at the same size and their pixels
    // compared.
    EXPECT_EQ(tray->icon().icon().pixmap(32).toImage(),
              QIcon(QString::fromUtf8(pictures::kWindowIcon)).pixmap(32).toImage());
    EXPECT_TRUE(tray->icon().isVisible());

    // The right button's menu: the way back to the window, and the way out.
    QMenu* menu = testing::topLevel<QMenu>("系统菜单");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(tray->icon().contextMenu(), menu);
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("显示主窗口"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("退出程序"));
    // Maximised and then hidden, so the entry has two things to undo: merely showing the window
    // again would bring it back maximised.
    window->showMaximized();
    window->hide();
    items[0]->trigger();
    EXPECT_TRUE(window->isVisible());
    // Only these two flags are looked at, since an active window may carry a further one.
    EXPECT_EQ(window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized),
              Qt::WindowNoState);
    EXPECT_EQ(exitRequests, 0);
    items[1]->trigger();
    // Polled, as the request may be delivered through the event loop after trigger() has returned.
    EXPECT_TRUE(waitForGui([this] { return exitRequests == 1; }));
}

// Trays that speak StatusNotifierItem report only the click, XEmbed trays the double click too.
TEST_F(TrayIconTest, AClickOrADoubleClickBringsTheWindowBackInItsNormalState) {
    struct Case {
        const char* what;
        std::function<void(QWidget&)> leave;
    };
    const Case cases[] = {
        {"hidden", [](QWidget& w) { w.hide(); }},
        {"minimised", [](QWidget& w) { w.showMinimized(); }},
        {"maximised", [](QWidget& w) { w.showMaximized(); }},
        {"hidden while maximised",
         [](QWidget& w) {
             w.showMaximized();
             w.hide();
         }},
        {"already normal", [](QWidget& w) { w.showNormal(); }},
    };
    // Five ways of leaving the window times two kinds of click give ten rounds on one window. Each
    // round ends visible and normal, which is the state the next one starts from.
    for (const auto reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick}) {
        for (const Case& c : cases) {
            c.leave(*window);
            tray->activate(reason);
            EXPECT_TRUE(window->isVisible()) << c.what << " " << reason;
            EXPECT_EQ(window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized),
                      Qt::WindowNoState)
                << c.what << " " << reason;
        }
    }

    // The right and the middle button leave a hidden window hidden.
    window->hide();
    // The context click belongs to the menu, so it must not bring up the window as well.
    for (const auto reason : {QSystemTrayIcon::Context, QSystemTrayIcon::MiddleClick}) {
        tray->activate(reason);
        EXPECT_FALSE(window->isVisible()) << reason;
    }
}

}  // namespace
}  // namespace tavelund
