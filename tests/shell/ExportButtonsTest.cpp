#include "shell/ExportButtons.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <gmock/gmock.h>

#include "WindowFixture.h"
#include "shell/CollectionPage.h"
#include "shell/OperationLogView.h"

namespace tavelund {
namespace {

using testing::FakeDesktop;
using testing::Gate;
using testing::gbk;
using testing::waitForGui;
using testing::WindowFixture;

struct Buttons {
    bool start;
    bool pause;
    bool stop;
    QString pauseCaption;
    friend bool operator==(const Buttons&, const Buttons&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Buttons& b) {
        return out << b.start << b.pause << b.stop << " " << b.pauseCaption.toStdString();
    }
};

const Buttons kIdle{true, false, false, QStringLiteral("暂停")};
const Buttons kRunning{false, true, true, QStringLiteral("暂停")};
const Buttons kPaused{false, true, true, QStringLiteral("继续")};

class ExportButtonsTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        window->pages().setCurrentIndex(MainWindow::CollectionTab);
        // Every item waits at its fetch until the test opens the gate (or the job stops).
        stages.onStage = [this](std::string_view stage, WorkerContext& context) {
            if (stage == "fetch") {
                gate.wait(context.cancelToken);
            }
        };
        for (const char* id : {"1", "untitled2", "3"}) {
            items.append({gbk("宝贝") + id, "", "", id});
        }
        find<QLineEdit>("编辑框3")->setText(
            QString::fromStdString((dir.path() / "a.csv").string()));
    }

    Buttons buttons() const {
        return {find("开始")->isEnabled(), find("暂停按钮")->isEnabled(),
                find("停止按钮")->isEnabled(), find<QPushButton>("暂停按钮")->text()};
    }
    bool buttonsAre(const Buttons& expected) {
        return waitForGui([&] { return buttons() == expected; });
    }
    CompletionWindow* completion() const {
        return window->collectionPage().exportButtons().completionWindow();
    }
    static QStringList texts(const QWidget* window) {
        QStringList result;
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            result << label->text();
        }
        return result;
    }

    Gate gate;
};

TEST_F(ExportButtonsTest, FollowTheJobThroughPauseStopAndCompletion) {
    EXPECT_EQ(buttons(), kIdle);
    click("开始");
    EXPECT_TRUE(buttonsAre(kRunning)) << buttons();
    click("暂停按钮");
    EXPECT_TRUE(buttonsAre(kPaused)) << buttons();
    click("暂停按钮");
    EXPECT_TRUE(buttonsAre(kRunning)) << buttons();
    click("停止按钮");
    EXPECT_TRUE(buttonsAre(kIdle)) << buttons();
    EXPECT_THAT(writer.writes(), ::testing::IsEmpty());
    EXPECT_EQ(completion(), nullptr);

    click("开始");
    EXPECT_TRUE(buttonsAre(kRunning)) << buttons();
    gate.open();
    ASSERT_TRUE(waitForGui([this] { return completion() && completion()->isVisible(); }));
    EXPECT_TRUE(buttonsAre(kIdle)) << buttons();
    ASSERT_EQ(writer.writes().size(), 1u);
    EXPECT_EQ(writer.writes()[0].savePath, (dir.path() / "a.csv").string());

    CompletionWindow* done = completion();
    EXPECT_EQ(done->windowTitle(), QStringLiteral("复制完成！"));
    EXPECT_EQ(done->size(), QSize(212, 148));
    EXPECT_THAT(texts(done), ::testing::ElementsAre(
                                 QStringLiteral("复制已经完成："), QStringLiteral("下载总数： 3"),
                                 QStringLiteral("成功下载： 2"), QStringLiteral("下载失败： 1")));
    const QRect screen = done->screen()->geometry();
    EXPECT_EQ(done->pos(), QPoint(screen.width() - 212 - 10, screen.height() - 148 - 30));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The workers' lines reach the operation log.
    const auto log = [this] { return window->collectionPage().log().toPlainText(); };
    EXPECT_TRUE(waitForGui([&] {
        return log().contains(QStringLiteral("下载完成！成功： 2 失败：1 正在写文件...\n"));
    })) << log().toStdString();
    EXPECT_TRUE(log().contains(QStringLiteral("开始下载 第：3/3 个宝贝:宝贝3\n")));
}

TEST_F(ExportButtonsTest, AnEmptySavePathStartsNothing) {
    find<QLineEdit>("编辑框3")->clear();
    click("开始");
    EXPECT_THAT(desktop.messages, ::testing::ElementsAre(FakeDesktop::Message{
                                      "请检查保存的文件名是否正确！", "提示"}));
    EXPECT_EQ(buttons(), kIdle);
    EXPECT_EQ(writer.foldersCreated(), 0);
}

TEST(CompletionWindowTest, SitsAtTheBottomRightOfTheScreen) {
    EXPECT_EQ(CompletionWindow::placeOn({0, 0, 1280, 1024}), QPoint(1280 - 222, 1024 - 178));
    EXPECT_EQ(CompletionWindow::placeOn({1280, 0, 800, 600}), QPoint(1280 + 578, 422));
}

}  // namespace
}  // namespace tavelund
