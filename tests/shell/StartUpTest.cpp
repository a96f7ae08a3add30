/*
 * Starts the whole program inside a temporary folder and checks what a user would meet: the
 * splash, the main window, the theme, the log and the boxes. Constructing a StartUp puts up the
 * splash; run() then works through its steps, takes the splash down and shows the main window, so
 * whatever has to watch or answer the run is arranged before run() is called. The fixture writes
 * settings that point at the local sandbox server, while the FirstRunTest cases begin without
 * them. FakeDesktop records messages, questions and opened addresses, and hands out queued
 * answers. Text from background work may reach the window late, hence the polls with waitForGui.
 */
#include "shell/StartUp.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>

#include <gmock/gmock.h>
#include <sched.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FakeDesktop.h"
#include "ModalAnswer.h"
#include "WindowFixture.h"
#include "api/CredentialStore.h"
#include "net/FetchBytes.h"
#include "settings/IniFile.h"
#include "settings/SettingsFile.h"
#include "shell/CredentialDialog.h"
#include "shell/NavigationBar.h"
#include "shell/StartPage.h"
#include "shell/WebPageView.h"
#include "support/SandboxSuite.h"

namespace tavelund {
namespace {

using ::testing::ElementsAre;
using testing::FakeDesktop;
using testing::kMissingCredentials;
using testing::waitForGui;
using testing::whenModalOpens;

// What the splash showed, in order ("65" for a progress), and whether the main window was
// visible or the splash hidden at any of those moments.
struct SplashSteps {
    std::vector<std::string> shown;
    bool windowVisible = false;
    bool splashHidden = false;
};
using Steps = std::shared_ptr<SplashSteps>;

// The window colour the theme carries, before any adjustment.
const QColor kCarriedWindow(0xe4, 0xee, 0xf4);

// Call it after the StartUp is constructed, since that creates the splash, and before run(), which
// takes it down. The connections end with the splash that sends the signals, but the caller's copy
// of the shared pointer keeps the record readable afterwards.
Steps followSplash() {
    auto steps = std::make_shared<SplashSteps>();
    SplashWindow* splash = testing::topLevel<SplashWindow>();
    auto note = [splash, steps](std::string what) {
        steps->shown.push_back(std::move(what));
        const MainWindow* window = testing::topLevel<MainWindow>();
        // Or-ed in, so a single bad moment marks the whole run and no later good one clears it. A
        // main window that does not exist yet counts as not visible.
        steps->windowVisible |= window && window->isVisible();
        steps->splashHidden |= !splash->isVisible();
    };
    // Both signals feed the same list, which keeps the order between status texts and progress
    // numbers; two lists would lose it.
    QObject::connect(splash, &SplashWindow::statusShown,
                     [note](const QString& text) { note(text.toStdString()); });
    QObject::connect(splash, &SplashWindow::progressShown,
                     [note](int value) { note(std::to_string(value)); });
    return steps;
}

// A release of the left mouse button on `control`, sent to it wherever it lies.
void releaseLeftButton(QWidget& control) {
    const QPointF at = QRectF(control.rect()).center();
    // The left button is named as the cause while the set of buttons still held is empty, which is
    // how Qt describes a release.
    QMouseEvent release(QEvent::MouseButtonRelease, at, control.mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers synchronously, so the control's handler has run by the time this returns
    // and the caller can check the result at once.
    QApplication::sendEvent(&control, &release);
}

// Gives each test its own folder with a settings file in it. A failed ASSERT in SetUp keeps the
// test body from running, so no test starts on half-written settings.
class StartUpTest : public testing::SandboxSuite {
protected:
    void SetUp() override {
        SandboxSuite::SetUp();
        // Each start-up with no session kept by an earlier one.
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((dir.path() / "data").string()));
        // Some tests switch the sandbox's credential document to an empty one with /config; the
        // reset gives each test the same starting point.
        ASSERT_EQ(control("/reset"), "ok");
        const IniFile ini(settingsFilePath(dir.path()));
        // The folder has to be there before the first write, as creating a file does not create
        // its parents.
        std::filesystem::create_directories(ini.path().parent_path());
        // The service and site addresses lead to the sandbox, so a start-up fetches its credential
        // document and its pages from there. The price of 120 is read back from 编辑框4 to prove that
        // the settings were loaded.
        ASSERT_TRUE(ini.write("SERVICE", "config", url("config", "/zandle_api/")));
        ASSERT_TRUE(ini.write("SERVICE", "site", url("static", "")));
        ASSERT_TRUE(ini.write("PR_INFO", "price", "120"));
    }

    // Both members outlive the StartUp that each test makes as a local variable, so the folder and
    // the desktop it was given stay valid until it is gone.
    testing::TempDir dir;
    FakeDesktop desktop;
};

TEST_F(StartUpTest, ShowsTheWindowWithTheDefaultPathTheSettingsAndTheSitesPages) {
    StartUp startUp(programFolders(dir.path()), desktop);
    startUp.run();
    MainWindow* window = testing::topLevel<MainWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(694, 573));
    EXPECT_THAT(desktop.messages, ::testing::IsEmpty());

    const QString path = window->findChild<QLineEdit*>(QStringLiteral("编辑框3"))->text();
    // The temporary path is escaped because characters such as a dot have a meaning in a pattern,
    // and the pattern is anchored so that nothing may stand before or after it. For a folder
    // /tmp/x, /tmp/x/csv123.csv matches and /tmp/x/csv.csv does not, since at least one digit is
    // required.
    const QRegularExpression expected(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(QString::fromStdString((dir.path() / "csv").string())) +
        QStringLiteral("[0-9]+\\.csv")));
    EXPECT_TRUE(expected.match(path).hasMatch()) << path.toStdString();
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("编辑框4"))->text(),
              QStringLiteral("120"));

    auto* news = window->findChild<WebPageView*>(QStringLiteral("超文本浏览框1"));
    auto* help = window->findChild<WebPageView*>(QStringLiteral("超文本浏览框2"));
    // The pages are fetched in the background and may arrive after run() has returned. Both
    // conditions are polled together, so the order in which they arrive does not matter.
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

TEST_F(StartUpTest, RunsItsStepsBehindTheSplashInOrderThenShowsTheWindow) {
    StartUp startUp(programFolders(dir.path()), desktop);
    SplashWindow* splash = testing::topLevel<SplashWindow>();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->size(), QSize(460, 334));
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
    // The three parts lie below one another inside the 460 by 334 window: the picture ends at y
    // 280, the status line runs from 285 to 301 and the progress bar from 304 to 328.
    const std::pair<const char*, QRect> places[] = {{"splashPicture", {0, 0, 460, 280}},
                                                    {"splashStatus", {70, 285, 320, 16}},
                                                    {"splashProgress", {16, 304, 427, 24}}};
    for (const auto& [name, place] : places) {
        EXPECT_EQ(splash->findChild<QWidget*>(QString::fromUtf8(name))->geometry(), place) << name;
    }

    // Connected before run(), because the steps are announced during it and a later connection
    // would miss them.
    const Steps steps = followSplash();
    startUp.run();
    EXPECT_THAT(steps->shown,
                ElementsAre("正在连接服务器--", "正在加载预定信息--", "65", "85", "100"));
    EXPECT_FALSE(steps->windowVisible) << "the main window showed while the splash was up";
    EXPECT_FALSE(steps->splashHidden) << "the splash was not up at every step";

    // By the time run() returns the splash is no longer among the top-level windows, so no pointer
    // to it may be used from here on.
    EXPECT_EQ(testing::topLevel<SplashWindow>(), nullptr);
    MainWindow& window = *testing::topLevel<MainWindow>();
    EXPECT_TRUE(window.isVisible());
    // The application wears the theme.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              adjustColour(kCarriedWindow, Theme::kStartUpAdjustment));
    EXPECT_EQ(startUp.theme().adjustment(), Theme::kStartUpAdjustment);
    EXPECT_EQ(window.navigationBar().buttonCount(), 7);
    EXPECT_FALSE(testing::pagesOf(window)->tabBar()->isVisible());
    ASSERT_NE(startUp.trayIcon(), nullptr);
    EXPECT_EQ(startUp.trayIcon()->icon().toolTip(), QStringLiteral("Tavelund V3.12"));
    EXPECT_TRUE(startUp.memoryTrimmer().timer().isActive());
    EXPECT_EQ(startUp.memoryTrimmer().timer().interval(), 3000);
    cpu_set_t processors;
    // A pid of 0 asks about the calling thread. One processor left in its mask shows that the
    // start-up bound the thread to a single one.
    ASSERT_EQ(sched_getaffinity(0, sizeof processors, &processors), 0);
    EXPECT_EQ(CPU_COUNT(&processors), 1);
}

TEST_F(StartUpTest, SlidersAdjustTheThemeFromZeroAndTheBarKeepsItsOwnDrawing) {
    StartUp startUp(programFolders(dir.path()), desktop);
    startUp.run();
    MainWindow& window = *testing::topLevel<MainWindow>();
    QWidget& bar = window.navigationBar();
    QWidget* button = window.findChild<QWidget*>(QStringLiteral("按钮2"));  // "使用说明"
    // Pictures of the bar and of an ordinary button from before the sliders move. The button is
    // the counterpart that must change, which shows that an unchanged bar is not just a theme
    // without effect.
    const QImage barBefore = bar.grab().toImage();
    const QImage buttonBefore = button->grab().toImage();

    struct Case {
        const char* slider;
        int position;
        ColourAdjustment expected;
    };
    // The cases build on one another, so their order counts: each expects the values left by the
    // earlier ones. The positions start at 1 and are shifted to a signed range: 滑块条1 gives the hue
    // as position minus 181 (1 is -180, 300 is 119), 滑块条2 the saturation and 滑块条3 the brightness
    // as position minus 101 (61 is -40, 201 is 100).
    const Case cases[] = {
        {"滑块条2", 101, {0, 0, 0}},  // not the 180 and 10 of the start-up
        {"滑块条1", 1, {-180, 0, 0}},      {"滑块条3", 201, {-180, 0, 100}},
        {"滑块条2", 61, {-180, -40, 100}}, {"滑块条1", 300, {119, -40, 100}},
    };
    for (const Case& c : cases) {
        auto* slider = window.findChild<QSlider*>(QString::fromUtf8(c.slider));
        ASSERT_NE(slider, nullptr) << c.slider;
        // Setting the value moves the slider only in code; the release that follows plays the end
        // of a user's drag, and the theme is checked after it.
        slider->setValue(c.position);
        releaseLeftButton(*slider);
        EXPECT_EQ(startUp.theme().adjustment(), c.expected) << c.slider << " " << c.position;
    }
    EXPECT_EQ(window.findChild<QSlider*>(QStringLiteral("滑块条3"))->geometry(),
              QRect(760, 137, 125, 20));

    // The theme changed what it dresses, but not the bar.
    const QColor themedWindow = adjustColour(kCarriedWindow, cases[4].expected);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), themedWindow);
    // The window and its first page are asked separately, because a widget with a palette of its
    // own would not follow the application's.
    for (const QWidget* dressed :
         {static_cast<QWidget*>(&window), testing::pagesOf(window)->widget(0)}) {
        EXPECT_EQ(dressed->palette().color(QPalette::Window), themedWindow)
            << dressed->objectName().toStdString();
    }
    EXPECT_NE(button->grab().toImage(), buttonBefore);
    EXPECT_EQ(bar.grab().toImage(), barBefore);
    // Equal pictures alone could hide a palette that changed without being drawn, so the bar's own
    // palette is compared with the application's too.
    EXPECT_NE(bar.palette().color(QPalette::Window),
              QApplication::palette().color(QPalette::Window));
}

// Without any credential the program starts all the same: the log says what is missing and where
// to enter it, and the box "提示" over the shown window offers the dialog, whose pairs are kept.
TEST_F(StartUpTest, WithoutCredentialsTheWindowComesUpAndOffersTheCredentialDialog) {
    // The document still answers, but names no credential. With nothing stored either, the
    // start-up has no pair to sign with.
    ASSERT_EQ(control("/config?answer=empty"), "ok");
    // Queued before run(), which asks its question before it returns.
    desktop.answers.push_back(Desktop::Answer::Yes);
    const ProgramFolders folders = programFolders(dir.path());
    StartUp startUp(folders, desktop);
    const Steps steps = followSplash();
    bool windowShownUnderTheDialog = false;
    // Armed beforehand, because the dialog opens and closes while run() is still executing and the
    // test has no chance to act in between. The flag is taken inside the callback, the one moment
    // that shows the window was already up under the dialog.
    whenModalOpens<CredentialDialog>([&](CredentialDialog& dialog) {
        windowShownUnderTheDialog = testing::topLevel<MainWindow>()->isVisible();
        QTest::keyClicks(testing::findControl<QLineEdit>(dialog, "AppKey框"),
                         QStringLiteral("12345678"));
        QTest::keyClicks(testing::findControl<QLineEdit>(dialog, "AppSecret框"),
                         QStringLiteral("secret"));
        testing::findControl<QPushButton>(dialog, "保存凭据")->click();
    });
    startUp.run();

    // The same steps as in a start-up with credentials: a missing pair neither stops nor shortens
    // the run.
    EXPECT_THAT(steps->shown,
                ElementsAre("正在连接服务器--", "正在加载预定信息--", "65", "85", "100"));
    MainWindow* window = testing::topLevel<MainWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(windowShownUnderTheDialog);
    EXPECT_TRUE(startUp.memoryTrimmer().timer().isActive());
    EXPECT_THAT(desktop.questions, ElementsAre(FakeDesktop::Message{
                                       kMissingCredentials + "\n\n现在输入吗？", "提示"}));
    EXPECT_THAT(desktop.messages, ::testing::IsEmpty());
    // Read back through a second store on the same file, so the pair is proved to be on disk and
    // not merely held by the running program.
    EXPECT_EQ(CredentialStore(folders.credentialFile).read().value(),
              (std::vector<AppCredential>{{"12345678", "secret"}}));

    // The log keeps the sentence, and why the credential document gave nothing.
    const std::string address = url("config", "/zandle_api/") + "/app3.xml";
    EXPECT_TRUE(waitForGui([window] {
        return testing::logText(*window).contains(QString::fromStdString(kMissingCredentials));
    })) << testing::logText(*window).toStdString();
    EXPECT_TRUE(testing::logText(*window).contains(QString::fromStdString(
        " 没有读到预定信息文件：" + address + "（" + address + " names no credential）\n")));
    // The secret was typed into the dialog during this run and must not turn up in the log.
    EXPECT_FALSE(testing::logText(*window).contains(QStringLiteral("secret")));
}

// Stored pairs sign when the document gives none: nothing is asked.
TEST_F(StartUpTest, StoredCredentialsAreEnoughWithoutTheDocument) {
    ASSERT_EQ(control("/config?answer=empty"), "ok");
    const ProgramFolders folders = programFolders(dir.path());
    // Stored before the StartUp exists, in the file it is given through the folders.
    ASSERT_TRUE(CredentialStore(folders.credentialFile).write({{"12345678", "secret"}}));
    StartUp startUp(folders, desktop);
    startUp.run();
    EXPECT_TRUE(testing::topLevel<MainWindow>()->isVisible());
    EXPECT_THAT(desktop.questions, ::testing::IsEmpty());
    EXPECT_THAT(desktop.messages, ::testing::IsEmpty());
}

// A first run with nothing beside the program: the log says what is missing and where.
TEST(FirstRunTest, WithoutSettingsAndCredentialsTheLogSaysWhatIsMissingAndWhere) {
    testing::TempDir dir;
    FakeDesktop desktop;
    StartUp startUp(programFolders(dir.path()), desktop);
    startUp.run();
    const std::string options = (dir.path() / "options").string();
    const std::string address = "file://" + options + "//app3.xml";
    EXPECT_THAT(desktop.questions, ElementsAre(FakeDesktop::Message{
                                       kMissingCredentials + "\n\n现在输入吗？", "提示"}));
    MainWindow& window = *testing::topLevel<MainWindow>();
    EXPECT_TRUE(window.isVisible());
    // Waits for the sentence on the default service address, then takes one copy of the log, so
    // the lines below are all searched for in the same text.
    EXPECT_TRUE(waitForGui([&] {
        return testing::logText(window).contains(QStringLiteral("服务地址用的是默认值。"));
    })) << testing::logText(window).toStdString();
    const std::string log = testing::logText(window).toStdString();
    // Each line is searched for on its own, so their order in the log is left open. The newline at
    // the end makes sure that nothing follows the sentence.
    for (const std::string& line :
         {" " + kMissingCredentials + "\n",
          " 没有读到预定信息文件：" + address + "（" + address +
              ": Couldn't read a file:// file: Couldn't open file " + options + "//app3.xml）\n",
          " 没有设置文件 " + options + "/options.ini，服务地址用的是默认值。\n"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\nin\n" << log;
    }
}

// A settings file that is there but cannot be read (a folder in its place stops root too) is
// not a missing one: the box says so and why, and the defaults stand.
TEST(FirstRunTest, ASettingsFileThatCannotBeReadIsToldAndTheDefaultsStand) {
    testing::TempDir dir;
    const std::filesystem::path settings = settingsFilePath(dir.path());
    // Creates a folder under the settings file's own name and, on the way, the options folder that
    // app3.xml is written to next.
    std::filesystem::create_directories(settings);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // start-up reads it. The pair in it keeps the question about missing credentials away, leaving
    // the settings box as the only one.
    std::ofstream(optionsFolder(dir.path()) / "app3.xml")
        << R"(<r><a appkey="k" appsecret="s"/></r>)";
    FakeDesktop desktop;
    StartUp startUp(programFolders(dir.path()), desktop);
    startUp.run();
    const std::string unreadable = "读不出设置文件 " + settings.string() +
                                   "（这个名字已经是一个文件夹），现在用的是默认设置；"
                                   "保存配置不会改写这个文件。";
    EXPECT_THAT(desktop.messages, ElementsAre(FakeDesktop::Message{unreadable, "提示"}));
    EXPECT_THAT(desktop.questions, ::testing::IsEmpty());
    MainWindow& window = *testing::topLevel<MainWindow>();
    EXPECT_EQ(testing::findControl<QLineEdit>(window, "编辑框4")->text(), QString());
    // The folder is still in place, so the start-up did not replace what it could not read.
    EXPECT_TRUE(std::filesystem::is_directory(settings));
}

// Installed where the user may not write: the settings come from the user's configuration
// folder and the package goes to the documents folder.
TEST_F(StartUpTest, TakesTheSettingsAndThePackageFolderItIsGiven) {
    // The program folder is named but not created here, so the run has to manage with the
    // settings, package and credential places it was given. The settings file is the one from
    // SetUp, which is why the price is 120 again.
    const ProgramFolders folders{dir.path() / "program", settingsFilePath(dir.path()),
                                 dir.path() / "documents" / "Tavelund",
                                 credentialFilePath(dir.path())};
    std::filesystem::create_directories(folders.packageFolder);
    StartUp startUp(folders, desktop);
    startUp.run();
    MainWindow& window = *testing::topLevel<MainWindow>();
    const QString path = testing::findControl<QLineEdit>(window, "编辑框3")->text();
    EXPECT_TRUE(path.startsWith(QString::fromStdString((folders.packageFolder / "csv").string())))
        << path.toStdString();
    EXPECT_EQ(testing::findControl<QLineEdit>(window, "编辑框4")->text(), QStringLiteral("120"));
}

}  // namespace
}  // namespace tavelund
