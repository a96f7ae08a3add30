// The way out of the program: the close button only hides (or minimises) the main window, and
// the exit window "退出程序？" decides.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gmock/gmock.h>

#include <filesystem>

#include "ModalAnswer.h"
#include "WindowFixture.h"
#include "shell/CollectionPage.h"
#include "shell/ExitWindow.h"

namespace tavelund {
namespace {

using testing::Gate;
using testing::gbk;
using testing::waitForGui;
using testing::whenModalOpens;
using testing::WindowFixture;

class ShutDownTest : public WindowFixture {
protected:
    // The exit question asked with the real exit window.
    void askWithTheExitWindow() {
        desktop.askExit = [](QWidget* parent) { return QtDesktop().confirmExit(parent); };
    }
};

TEST_F(ShutDownTest, TheCloseButtonHidesTheWindowInTheTrayOrMinimisesItWithoutOne) {
    struct Case {
        const char* what;
        std::function<bool()> inTray;
        bool visible;
        bool minimised;
    };
    const Case cases[] = {
        {"tray", [] { return true; }, false, false},
        {"no tray", [] { return false; }, true, true},
        {"nobody asked", nullptr, true, true},
    };
    for (const Case& c : cases) {
        openWindow();
        window->setTrayCheck(c.inTray);
        EXPECT_FALSE(window->close()) << c.what;  // the close is refused
        EXPECT_EQ(window->isVisible(), c.visible) << c.what;
        EXPECT_EQ(window->isMinimized(), c.minimised) << c.what;
    }
}

TEST_F(ShutDownTest, CancelInTheExitWindowChangesNothing) {
    int exits = 0;
    window->setExitHandler([&exits] { ++exits; });
    askWithTheExitWindow();
    clickNavigation(5);

    bool answered = false;
    whenModalOpens<ExitWindow>([&answered](ExitWindow& exit) {
        EXPECT_EQ(exit.windowTitle(), QStringLiteral("退出程序？"));
        EXPECT_EQ(exit.size(), QSize(273, 163));
        EXPECT_TRUE(exit.isModal());
        const auto* icon = exit.findChild<QLabel*>(QStringLiteral("图片框1"));
        const auto* text = exit.findChild<QLabel*>(QStringLiteral("标签1"));
        ASSERT_TRUE(icon && text);
        EXPECT_EQ(icon->geometry(), QRect(16, 27, 40, 40));
        EXPECT_EQ(icon->pixmap().size(), QSize(40, 40));
        EXPECT_EQ(text->pos(), QPoint(68, 20));
        EXPECT_EQ(text->text(), QStringLiteral("你是否确定退出程序！"));
        const auto* confirm = testing::findControl<QPushButton>(exit, "按钮1");
        auto* cancel = testing::findControl<QPushButton>(exit, "按钮2");
        ASSERT_TRUE(confirm && cancel);
        EXPECT_EQ(confirm->text(), QStringLiteral("确 定"));
        EXPECT_EQ(confirm->geometry(), QRect(88, 89, 72, 26));
        EXPECT_EQ(cancel->text(), QStringLiteral("取 消"));
        EXPECT_EQ(cancel->geometry(), QRect(168, 90, 72, 26));
        QTest::mouseClick(cancel, Qt::LeftButton);
        answered = true;
    });
    clickNavigation(7);  // returns once the exit window is closed

    EXPECT_TRUE(answered);
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(pages()->currentIndex(), MainWindow::SettingsPageTab);
    EXPECT_EQ(find<QLabel>("透明标签14")->text(), QStringLiteral("可以对采集的一些信息进行设置"));
    EXPECT_EQ(testing::selectedButton(window->navigationBar()), 7);
}

TEST_F(ShutDownTest, ConfirmEndsTheProgramWithZeroAndARunningExportStopsWithoutAPackage) {
    // Every item waits at its fetch until its job stops, as a network call does.
    Gate gate;
    stages.onStage = [&gate](std::string_view stage, WorkerContext& context) {
        if (stage == "fetch") {
            gate.wait(context.cancelToken);
        }
    };
    for (const char* id : {"1", "2", "3"}) {
        items.append({gbk("宝贝") + id, "", "", id});
    }
    const std::filesystem::path package = dir.path() / "a.csv";
    window->collectionPage().setSavePath(QString::fromStdString(package.string()));
    clickNavigation(2);
    click("开始");
    ASSERT_TRUE(waitForGui([this] { return find("停止按钮")->isEnabled(); }));

    askWithTheExitWindow();
    whenModalOpens<ExitWindow>([](ExitWindow& exit) {
        QTest::mouseClick(testing::findControl(exit, "按钮1"), Qt::LeftButton);  // "确 定"
    });
    QTimer::singleShot(0, window.get(), [this] { clickNavigation(7); });
    // The program's event loop, as main() runs it; its result is the program's exit code.
    EXPECT_EQ(QApplication::exec(), 0);

    window.reset();  // the program's end: the job stops and its workers end first
    EXPECT_FALSE(std::filesystem::exists(package));
}

}  // namespace
}  // namespace tavelund
