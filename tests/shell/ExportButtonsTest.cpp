#include "shell/ExportButtons.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <gmock/gmock.h>

#include "WindowFixture.h"
#include "shell/CollectionPage.h"
#include "shell/CompletionWindow.h"
#include "support/FileText.h"
#include "text/Encoding.h"
#include "text/FileWriting.h"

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
        pages()->setCurrentIndex(MainWindow::CollectionTab);
        // Every item waits at its fetch until the test opens the gate (or the job stops).
        stages.onStage = [this](std::string_view stage, WorkerContext& context) {
            if (stage == "fetch") {
                gate.wait(context.cancelToken);
            }
        };
        for (const char* id : {"1", "untitled2", "3"}) {
            items.append({gbk("宝贝") + id, "", "", id});
        }
        window->collectionPage().setSavePath(QString::fromStdString(packageFile().string()));
    }

    std::filesystem::path packageFile() const { return dir.path() / "a.csv"; }
    std::string packageText() const {
        const std::string bytes = testing::fileText(packageFile());
        return bytes;
    }

    Buttons buttons() const {
        return {find("开始")->isEnabled(), find("暂停按钮")->isEnabled(),
                find("停止按钮")->isEnabled(), find<QPushButton>("暂停按钮")->text()};
    }
    bool buttonsAre(const Buttons& expected) {
        return waitForGui([&] { return buttons() == expected; });
    }
    static CompletionWindow* completion() { return testing::topLevel<CompletionWindow>(); }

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
    EXPECT_FALSE(std::filesystem::exists(packageFile()));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "a"));
    EXPECT_EQ(completion(), nullptr);

    click("开始");
    EXPECT_TRUE(buttonsAre(kRunning)) << buttons();
    gate.open();
    ASSERT_TRUE(waitForGui([this] { return completion() && completion()->isVisible(); }));
    EXPECT_TRUE(buttonsAre(kIdle)) << buttons();
    // Header and the two lines with a title, in the order the items finished.
    EXPECT_THAT(packageText(), ::testing::AnyOf(DataPackage::header(5) + "\"1\"\r\n\"3\"\r\n",
                                                DataPackage::header(5) + "\"3\"\r\n\"1\"\r\n"));

    CompletionWindow* done = completion();
    EXPECT_EQ(done->windowTitle(), QStringLiteral("复制完成！"));
    EXPECT_EQ(done->size(), QSize(212, 148));
    EXPECT_THAT(
        testing::labelTexts(*done),
        ::testing::ElementsAre(QStringLiteral("复制已经完成："), QStringLiteral("下载总数： 3"),
                               QStringLiteral("成功下载： 2"), QStringLiteral("下载失败： 1"),
                               QStringLiteral("图片失败： 0")));
    const QRect screen = done->screen()->geometry();
    EXPECT_EQ(done->pos(), QPoint(screen.width() - 212 - 10, screen.height() - 148 - 30));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The workers' lines reach the operation log.
    EXPECT_TRUE(waitForGui([this] {
        return logText().contains(QStringLiteral("下载完成！成功： 2 失败：1 正在写文件...\n"));
    })) << logText().toStdString();
    EXPECT_TRUE(logText().contains(QStringLiteral("开始下载 第：3/3 个宝贝:宝贝3\n")));
}

TEST_F(ExportButtonsTest, AnEmptySavePathStartsNothing) {
    std::filesystem::remove(dir.path() / "a");
    find<QLineEdit>("编辑框3")->clear();
    click("开始");
    EXPECT_THAT(desktop.messages, ::testing::ElementsAre(FakeDesktop::Message{
                                      "请检查保存的文件名是否正确！", "提示"}));
    EXPECT_EQ(buttons(), kIdle);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "a"));
}

class PackagePathTest : public WindowFixture {
protected:
    QString pathBox() const { return find<QLineEdit>("编辑框3")->text(); }
    QString under(const char* name) const {
        return QString::fromStdString((dir.path() / name).string());
    }
};

TEST_F(PackagePathTest, ChangeTakesTheChosenPathAndDerivesTheFolder) {
    window->collectionPage().setSavePath(under("first.csv"));
    click("添加到列表2");  // cancelled: nothing changes
    EXPECT_EQ(pathBox(), under("first.csv"));
    EXPECT_THAT(desktop.dialogs, ::testing::ElementsAre(QStringLiteral("save 通用对话框1")));
    EXPECT_EQ(desktop.dialogSettings[0].filter, QStringLiteral("逗号分隔符文件(*.csv)|*.csv"));
    EXPECT_EQ(desktop.dialogSettings[0].defaultSuffix, QStringLiteral("csv"));

    struct Case {
        const char* chosen;
        const char* shown;
        const char* baseName;
    };
    const Case cases[] = {
        {"宝贝包", "宝贝包.csv", "宝贝包"},
        {"pkg.v2.csv", "pkg.v2.csv", "pkg"},
        {"pkg.txt", "pkg.txt", "pkg"},
    };
    for (const Case& c : cases) {
        desktop.fileAnswers = {under(c.chosen)};
        click("添加到列表2");
        EXPECT_EQ(pathBox(), under(c.shown)) << c.chosen;
        EXPECT_EQ(package.packageBaseName(), c.baseName) << c.chosen;
        EXPECT_EQ(package.saveDirectory(), dir.path()) << c.chosen;
    }
    EXPECT_THAT(desktop.messages, ::testing::IsEmpty());
}

TEST_F(PackagePathTest, ANameWithoutADotIsRefusedAndTheBoxEmptied) {
    // The "." of the folder counts for the whole path: nothing is added, and the name has none.
    desktop.fileAnswers = {under("v1.0/pkg")};
    click("添加到列表2");
    EXPECT_EQ(pathBox(), QString());
    EXPECT_THAT(desktop.messages,
                ::testing::ElementsAre(FakeDesktop::Message{"请检查文件名是否正确！", "提示"}));

    items.append({"t", "", "", "1"});
    click("开始");
    EXPECT_EQ(desktop.messages.back(),
              (FakeDesktop::Message{"请检查保存的文件名是否正确！", "提示"}));
}

TEST(CompletionWindowTest, TellsOfLostPicturesAndOfAPackageNotWritten) {
    JobTotals totals;
    totals.rowCount = 5;
    totals.successCount = 4;
    totals.failureCount = 1;
    totals.picturesFailed = 7;
    totals.packageWritten = false;
    totals.packageFailure = "No space left on device";
    const CompletionWindow window(totals);
    EXPECT_THAT(
        testing::labelTexts(window),
        ::testing::ElementsAre(QStringLiteral("数据包写入失败！"), QStringLiteral("下载总数： 5"),
                               QStringLiteral("成功下载： 4"), QStringLiteral("下载失败： 1"),
                               QStringLiteral("图片失败： 7")));
}

TEST(CompletionWindowTest, SitsAtTheBottomRightOfTheScreen) {
    EXPECT_EQ(CompletionWindow::placeOn({0, 0, 1280, 1024}), QPoint(1280 - 222, 1024 - 178));
    EXPECT_EQ(CompletionWindow::placeOn({1280, 0, 800, 600}), QPoint(1280 + 578, 422));
}

}  // namespace
}  // namespace tavelund
