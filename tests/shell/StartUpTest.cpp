#include "shell/StartUp.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gmock/gmock.h>

#include "FakeDesktop.h"
#include "WindowFixture.h"
#include "net/FetchBytes.h"
#include "settings/IniFile.h"
#include "settings/SettingsFile.h"
#include "shell/StartPage.h"
#include "shell/WebPageView.h"
#include "support/SandboxSuite.h"

namespace tavelund {
namespace {

using testing::FakeDesktop;
using testing::waitForGui;

class StartUpTest : public testing::SandboxSuite {
protected:
    void SetUp() override {
        SandboxSuite::SetUp();
        ASSERT_EQ(fetchBytes(url("control", "/reset")), "ok");
        const IniFile ini(settingsFilePath(dir.path()));
        std::filesystem::create_directories(ini.path().parent_path());
        ASSERT_TRUE(ini.write("SERVICE", "config", url("config", "/zandle_api/")));
        ASSERT_TRUE(ini.write("SERVICE", "site", url("static", "")));
        ASSERT_TRUE(ini.write("PR_INFO", "price", "120"));
    }

    testing::TempDir dir;
    FakeDesktop desktop;
};

TEST_F(StartUpTest, ShowsTheWindowWithTheDefaultPathTheSettingsAndTheSitesPages) {
    StartUp startUp(dir.path(), desktop);
    ASSERT_TRUE(startUp.run());
    MainWindow* window = startUp.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->height(), 618);
    EXPECT_THAT(desktop.messages, ::testing::IsEmpty());

    const QString path = window->findChild<QLineEdit*>(QStringLiteral("编辑框3"))->text();
    const QRegularExpression expected(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(QString::fromStdString((dir.path() / "csv").string())) +
        QStringLiteral("[0-9]+\\.csv")));
    EXPECT_TRUE(expected.match(path).hasMatch()) << path.toStdString();
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("编辑框4"))->text(),
              QStringLiteral("120"));

    auto* news = window->findChild<WebPageView*>(QStringLiteral("超文本浏览框1"));
    auto* help = window->findChild<WebPageView*>(QStringLiteral("超文本浏览框2"));
    EXPECT_TRUE(waitForGui([&] {
        return news->toPlainText().contains(QStringLiteral("沙盒市场的消息")) &&
               help->toPlainText().contains(QStringLiteral("沙盒网站的使用帮助"));
    }));

    // "使用说明" hands the help page's address to the desktop.
    QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("按钮2")), Qt::LeftButton);
    EXPECT_THAT(
        desktop.opened,
        ::testing::ElementsAre(QUrl(QString::fromStdString(url("static", "/zandlehelp.html")))));
}

TEST_F(StartUpTest, EndsWithTheMessageWhenNoCredentialCanBeLoaded) {
    ASSERT_EQ(fetchBytes(url("control", "/config?answer=empty")), "ok");
    StartUp startUp(dir.path(), desktop);
    EXPECT_FALSE(startUp.run());
    EXPECT_EQ(startUp.window(), nullptr);
    EXPECT_THAT(desktop.messages, ::testing::ElementsAre(FakeDesktop::Message{
                                      "预定信息 加载失败，请重新启动--", "提示"}));
}

}  // namespace
}  // namespace tavelund
