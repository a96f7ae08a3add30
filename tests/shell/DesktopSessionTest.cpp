// The program on a real X server (xvfb-run): its icon in a system tray, the close button that
// hides the window there, the tray's restart, and the program run as a process of its own for
// its exit code. Skipped on any other platform.

#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QSystemTrayIcon>

#include <gmock/gmock.h>

#include <filesystem>

#include "FakeDesktop.h"
#include "WindowFixture.h"
#include "X11Desktop.h"
#include "net/FetchBytes.h"
#include "settings/IniFile.h"
#include "settings/SettingsFile.h"
#include "shell/StartUp.h"
#include "support/SandboxSuite.h"
#include "support/WaitFor.h"

namespace tavelund {
namespace {

using testing::FakeDesktop;
using testing::FakeTrayHost;
using testing::waitFor;
using testing::waitForGui;
using testing::X11Connection;

const std::string kWindowTitle = "Tavelund V3.12";

class DesktopSessionTest : public testing::SandboxSuite {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            GTEST_SKIP() << "needs an X server: run under xvfb-run";
        }
        SandboxSuite::SetUp();
        ASSERT_TRUE(x.connected());
        ASSERT_EQ(control("/reset"), "ok");
        const IniFile ini(settingsFilePath(dir.path()));
        std::filesystem::create_directories(ini.path().parent_path());
        ASSERT_TRUE(ini.write("SERVICE", "config", url("config", "/zandle_api/")));
    }

    // Qt's window of the tray icon, which the tray would hold.
    static QWidget* trayIconWindow() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QLatin1String("QSystemTrayIconSys")) {
                return window;
            }
        }
        return nullptr;
    }

    testing::TempDir dir;
    FakeDesktop desktop;
    X11Connection x;
};

TEST_F(DesktopSessionTest, TheWindowHidesInTheTrayAndComesBackFromIt) {
    FakeTrayHost tray(x);
    StartUp startUp(programFolders(dir.path()), desktop);
    startUp.run();
    MainWindow& window = *testing::topLevel<MainWindow>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(waitForGui([&tray] { return !tray.dockRequests().empty(); }));
    QWidget* icon = trayIconWindow();
    ASSERT_NE(icon, nullptr);

    EXPECT_FALSE(window.close());
    EXPECT_FALSE(window.isVisible());

    // The right button's press opens "系统菜单" where the pointer is; its release does nothing.
    const QPoint at(5, 5);
    QMenu* menu = testing::topLevel<QMenu>("系统菜单");
    ASSERT_NE(menu, nullptr);
    QTest::mousePress(icon, Qt::RightButton, {}, at);
    ASSERT_TRUE(waitForGui([menu] { return menu->isVisible(); }));
    EXPECT_EQ(menu->pos(), icon->mapToGlobal(at));
    menu->hide();
    QTest::mouseRelease(icon, Qt::RightButton, {}, at);
    QCoreApplication::processEvents();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(window.isVisible());

    // A double click brings the window back in its normal state, not maximised.
    window.showMaximized();
    window.hide();
    QTest::mouseDClick(icon, Qt::LeftButton, {}, at);
    ASSERT_TRUE(waitForGui([&window] { return window.isVisible(); }));
    EXPECT_EQ(window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized),
              Qt::WindowNoState);

    // So does a single click, all that trays speaking StatusNotifierItem report.
    window.showMaximized();
    window.hide();
    QTest::mouseClick(icon, Qt::LeftButton, {}, at);
    ASSERT_TRUE(waitForGui([&window] { return window.isVisible(); }));
    EXPECT_EQ(window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized),
              Qt::WindowNoState);
}

TEST_F(DesktopSessionTest, TheIconComesBackWhenTheTrayRestarts) {
    auto tray = std::make_unique<FakeTrayHost>(x);
    StartUp startUp(programFolders(dir.path()), desktop);
    startUp.run();
    ASSERT_TRUE(waitForGui([&tray] { return !tray->dockRequests().empty(); }));

    tray.reset();  // the tray's host ends ...
    ASSERT_TRUE(waitForGui([] { return !QSystemTrayIcon::isSystemTrayAvailable(); }));
    // ... and the window has nowhere to hide: it is minimised instead.
    MainWindow& window = *testing::topLevel<MainWindow>();
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    window.showNormal();

    tray = std::make_unique<FakeTrayHost>(x);  // ... and starts again
    ASSERT_TRUE(waitForGui([&tray] { return !tray->dockRequests().empty(); }));
    ASSERT_NE(trayIconWindow(), nullptr);
    EXPECT_EQ(trayIconWindow()->toolTip(), QString::fromStdString(kWindowTitle));
    EXPECT_FALSE(window.close());
    EXPECT_FALSE(window.isVisible());
}

// The program itself, copied with its settings into a folder of its own (it reads them beside
// itself), shown on the same X server.
class ProgramTest : public DesktopSessionTest {
protected:
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    }

    void start() {
        const std::filesystem::path copy = dir.path() / "tavelund";
        std::filesystem::copy_file(TAVELUND_EXECUTABLE, copy);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("LSAN_OPTIONS"),
                           QStringLiteral("use_tls=0:suppressions=" TAVELUND_LSAN_SUPPRESSIONS));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QString::fromStdString(copy.string()), {});
        ASSERT_TRUE(program.waitForStarted());
    }

    // Waits for a mapped top-level window of that title while the program runs.
    xcb_window_t waitForWindow(const std::string& title) {
        xcb_window_t window = 0;
        waitFor([&] {
            window = x.mappedWindowTitled(title);
            return window != 0 || program.state() == QProcess::NotRunning;
        });
        return window;
    }

    QProcess program;
};

// Without credentials the window comes up with the question "提示" over it; closing the question
// leaves the window up and the program running.
TEST_F(ProgramTest, WithoutCredentialsTheWindowStaysUpUnderTheQuestion) {
    ASSERT_EQ(control("/config?answer=empty"), "ok");
    start();
    const xcb_window_t box = waitForWindow("提示");
    ASSERT_NE(box, 0u);
    const xcb_window_t window = x.mappedWindowTitled(kWindowTitle);
    ASSERT_NE(window, 0u);

    x.askToClose(box);
    EXPECT_TRUE(waitFor([&] { return !x.isMapped(box); }));
    EXPECT_FALSE(program.waitForFinished(2000));
    EXPECT_EQ(program.state(), QProcess::Running);
    EXPECT_TRUE(x.isMapped(window));
}

TEST_F(ProgramTest, TheCloseButtonHidesTheWindowInTheTrayAndTheProgramRunsOn) {
    FakeTrayHost tray(x);
    start();
    const xcb_window_t window = waitForWindow(kWindowTitle);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitFor([&tray] { return !tray.dockRequests().empty(); }));

    x.askToClose(window);
    EXPECT_TRUE(waitFor([&] { return !x.isMapped(window); }));
    EXPECT_EQ(program.state(), QProcess::Running);
}

TEST_F(ProgramTest, ConfirmingTheExitWindowEndsTheProgramWithZero) {
    start();
    const xcb_window_t window = waitForWindow(kWindowTitle);
    ASSERT_NE(window, 0u);
    x.click(window, 5 + 70 * 6 + 32, 30);  // "退出系统"
    const xcb_window_t question = waitForWindow("退出程序？");
    ASSERT_NE(question, 0u);
    x.click(question, 88 + 36, 89 + 13);  // "确 定"

    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

}  // namespace
}  // namespace tavelund
