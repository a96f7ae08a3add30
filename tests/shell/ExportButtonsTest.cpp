#include "shell/ExportButtons.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>

#include <gmock/gmock.h>

#include "ModalAnswer.h"
#include "WindowFixture.h"
#include "export/PackageLayout.h"
#include "export/PackageLock.h"
#include "shell/CollectionPage.h"
#include "shell/CompletionWindow.h"
#include "shell/ListActions.h"
#include "shell/ProgressView.h"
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
            items.append({gbk("宝贝") + id, "", std::string("http://item.localhost/") + id, id});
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

// Another export writing the package (the command line's, or a second window's) holds its lock:
// the press says so, naming the package, and starts nothing.
TEST_F(ExportButtonsTest, AnotherWriterOfThePackageIsSaidInAMessageBox) {
    const Result<PackageLock> held = PackageLock::take(packageFile());
    ASSERT_TRUE(held) << held.reason();
    click("开始");
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_TRUE(desktop.messages[0].text.starts_with("另一个导出正在写入数据包 " +
                                                     packageFile().string() + "（"))
        << desktop.messages[0].text;
    EXPECT_EQ(desktop.messages[0].title, "提示");
    EXPECT_EQ(buttons(), kIdle);
}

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

    // The stopped job left its journal: starting again asks, and "否" starts over.
    desktop.answers.push_back(Desktop::Answer::No);
    click("开始");
    EXPECT_THAT(desktop.questions,
                ::testing::ElementsAre(FakeDesktop::Message{
                    "这个数据包上次的导出没有完成。\n选“是”继续上次的导出，只下载还没有完成的宝贝；"
                    "选“否”重新开始。",
                    "提示"}));
    EXPECT_TRUE(buttonsAre(kRunning)) << buttons();
    gate.open();
    ASSERT_TRUE(waitForGui([this] { return completion() && completion()->isVisible(); }));
    EXPECT_TRUE(buttonsAre(kIdle)) << buttons();
    // Header and the two lines with a title, in the order the items finished.
    EXPECT_THAT(packageText(), ::testing::AnyOf(packageHeader(5) + "\"1\"\r\n\"3\"\r\n",
                                                packageHeader(5) + "\"3\"\r\n\"1\"\r\n"));

    CompletionWindow* done = completion();
    EXPECT_EQ(done->windowTitle(), QStringLiteral("复制完成！"));
    // With the offer to retry the failed item, and the check's word on the stand-in lines of a
    // single field.
    EXPECT_EQ(done->size(), QSize(236, 182 + 34 + 30));
    EXPECT_THAT(testing::labelTexts(*done),
                ::testing::ElementsAre(
                    QStringLiteral("复制已经完成："), QStringLiteral("下载总数： 3"),
                    QStringLiteral("成功下载： 2"), QStringLiteral("下载失败： 1"),
                    QStringLiteral("图片失败： 0"), QStringLiteral("检查问题： 2 个宝贝")));
    // Over the main window, where the seller is looking.
    EXPECT_TRUE(window->frameGeometry().contains(done->frameGeometry().center()));
    EXPECT_TRUE(done->findChild<QPushButton*>(QStringLiteral("重试按钮"))->isVisible());
    done->findChild<QPushButton*>(QStringLiteral("打开文件夹按钮"))->click();
    EXPECT_THAT(desktop.opened, ::testing::ElementsAre(QUrl::fromLocalFile(
                                    QString::fromStdString((dir.path() / "a").string()))));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The workers' lines reach the operation log.
    EXPECT_TRUE(waitForGui([this] {
        return logText().contains(QStringLiteral("下载完成！成功： 2 失败：1 正在写文件...\n"));
    })) << logText().toStdString();
    EXPECT_TRUE(logText().contains(QStringLiteral("开始下载 第：3/3 个宝贝:宝贝3\n")));
}

// The completion window's offer loads the failed rows and carries the package on with them,
// without asking: the seller chose to continue.
TEST_F(ExportButtonsTest, TheCompletionWindowRetriesTheFailedRowsIntoThePackage) {
    gate.open();
    click("开始");
    ASSERT_TRUE(waitForGui([this] { return completion() && completion()->isVisible(); }));
    ASSERT_TRUE(buttonsAre(kIdle)) << buttons();
    completion()->findChild<QPushButton*>(QStringLiteral("重试按钮"))->click();

    ASSERT_TRUE(waitForGui([this] {
        return logText().contains(
            QStringLiteral("继续上次没有完成的导出：已完成 2 个宝贝，还要下载 1 个"));
    })) << logText().toStdString()
        << ::testing::PrintToString(desktop.messages);
    EXPECT_EQ(items.rows(),
              (std::vector<ItemListRow>{
                  {gbk("宝贝untitled2"), "", "http://item.localhost/untitled2", "untitled2"}}));
    EXPECT_TRUE(desktop.questions.empty());
    ASSERT_TRUE(waitForGui([this] { return completion() && completion()->isVisible(); }));
    EXPECT_TRUE(buttonsAre(kIdle)) << buttons();
    // The whole list the failed rows replaced is one undo away.
    find<QMenu>("列表菜单")->actions().last()->trigger();
    EXPECT_EQ(items.size(), 3u);
    // The totals of the whole package, the carried items with those of this job.
    EXPECT_THAT(testing::labelTexts(*completion()),
                ::testing::ElementsAre(
                    QStringLiteral("复制已经完成："), QStringLiteral("下载总数： 3"),
                    QStringLiteral("成功下载： 2"), QStringLiteral("下载失败： 1"),
                    QStringLiteral("图片失败： 0"), QStringLiteral("检查问题： 2 个宝贝")));
    EXPECT_THAT(packageText(), ::testing::AnyOf(packageHeader(5) + "\"1\"\r\n\"3\"\r\n",
                                                packageHeader(5) + "\"3\"\r\n\"1\"\r\n"));
}

TEST_F(ExportButtonsTest, TheProgressBarCountsTheItemsBesideTheLog) {
    auto* bar = find<QProgressBar>("进度条");
    EXPECT_FALSE(bar->isVisible());
    click("开始");
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), 3);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(bar->text(), QStringLiteral("0/3 个宝贝"));
    EXPECT_EQ(find<QLabel>("进度说明")->text(), QStringLiteral("正在计算剩余时间"));
    // Beside the tab "操作记录", above the log.
    EXPECT_EQ(find<QTabWidget>("选择夹1")->cornerWidget(Qt::TopRightCorner), bar->parentWidget());

    gate.open();
    ASSERT_TRUE(waitForGui([bar] { return bar->value() == 3; }));
    EXPECT_EQ(bar->text(), QStringLiteral("3/3 个宝贝"));  // the item without a line counts too
    EXPECT_TRUE(find<QLabel>("进度说明")->text().startsWith(QStringLiteral("完成，用时 0:0")));

    // A second job starts from nothing (the first one's failure left its journal). The bar is
    // full before the first job has ended: "开始" takes a press only once the job is idle again.
    ASSERT_TRUE(waitForGui([this] { return buttonsAre(kIdle); })) << buttons();
    gate.close();
    desktop.answers.push_back(Desktop::Answer::No);
    click("开始");
    EXPECT_TRUE(buttonsAre(kRunning)) << buttons();
    EXPECT_EQ(bar->value(), 0);
    click("暂停按钮");
    ASSERT_TRUE(waitForGui(
        [this] { return find<QLabel>("进度说明")->text() == QStringLiteral("已暂停"); }));
    click("停止按钮");
    EXPECT_EQ(find<QLabel>("进度说明")->text(), QStringLiteral("已停止"));
    ASSERT_TRUE(waitForGui([this] { return logText().contains(QStringLiteral("导出已停止")); }));
}

TEST(ProgressViewTest, TheClockStopsAtTheEndAndWhenStopped) {
    ProgressView view;
    QLabel* label = view.findChild<QLabel*>(QStringLiteral("进度说明"));
    view.begin(ProgressView::Unit::Pages, 2);
    view.showDone(2);
    const QString done = label->text();
    EXPECT_TRUE(done.startsWith(QStringLiteral("完成，用时 0:0"))) << done.toStdString();
    QTest::qWait(1600);
    view.showDone(2);  // the crawl's view looks again: the time stays
    EXPECT_EQ(label->text(), done);

    view.begin(ProgressView::Unit::Items, 3);
    view.advance();
    view.showPaused(true);
    EXPECT_EQ(label->text(), QStringLiteral("已暂停"));
    view.showPaused(false);
    EXPECT_NE(label->text(), QStringLiteral("已暂停"));
    view.showStopped();
    view.advance();  // an item that ends as the job stops
    EXPECT_EQ(label->text(), QStringLiteral("已停止"));
}

TEST(ProgressViewTest, SaysTheRateAndTheTimeLeft) {
    using Unit = ProgressView::Unit;
    struct Case {
        Unit unit;
        int done;
        int total;
        double seconds;
        const char* expected;
    };
    const Case cases[] = {
        {Unit::Items, 0, 40, 3, "正在计算剩余时间"},
        {Unit::Items, 10, 40, 4, "2.5 个/秒，剩余 0:12"},
        {Unit::Items, 1, 4000, 2, "0.5 个/秒，剩余 2:13:18"},
        {Unit::Pages, 3, 12, 6, "0.5 页/秒，剩余 0:18"},
        {Unit::Pages, 12, 12, 75.4, "完成，用时 1:15"},
        {Unit::Items, 0, 0, 0, "完成，用时 0:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgressView::rateText(c.unit, c.done, c.total, c.seconds),
                  QString::fromUtf8(c.expected))
            << c.expected;
    }
}

// A ticked rule without a usable value would make every price 0 or write a stock that is no
// number: the export does not start, and says why.
TEST_F(ExportButtonsTest, AnUnusableRuleValueStartsNothing) {
    struct Case {
        const char* checkBox;
        const char* edit;
        const char* value;
        const char* message;
    };
    const Case cases[] = {
        {"选择框1", "编辑框4", "",
         "已勾选“价格调整”，但百分比“”不是大于 0 的数字。请填写百分比（100 表示价格不变）。"},
        {"选择框1", "编辑框4", "九十",
         "已勾选“价格调整”，但百分比“九十”不是大于 0 的数字。请填写百分比（100 表示价格不变）。"},
        {"选择框2", "编辑框5", "-1",
         "已勾选“库存统一为”，但库存“-1”不是 0 或更大的整数。请填写库存数量。"},
    };
    for (const Case& c : cases) {
        find<QCheckBox>("选择框1")->setChecked(false);
        find<QCheckBox>("选择框2")->setChecked(false);
        find<QCheckBox>(c.checkBox)->setChecked(true);
        find<QLineEdit>(c.edit)->setText(QString::fromUtf8(c.value));
        desktop.messages.clear();
        click("开始");
        EXPECT_THAT(desktop.messages,
                    ::testing::ElementsAre(FakeDesktop::Message{c.message, "提示"}));
        EXPECT_EQ(buttons(), kIdle);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "a"));
}

TEST_F(ExportButtonsTest, ASaveFolderThatCannotBeWrittenStartsNothing) {
    // A file where a folder of the path should be defeats the write even for root.
    std::filesystem::create_directory(dir.path() / "sub");
    ASSERT_TRUE(writeFileAtomically(dir.path() / "sub" / "file", "x"));
    const QString path = QString::fromStdString((dir.path() / "sub" / "file" / "a.csv").string());
    window->collectionPage().setSavePath(path);
    click("开始");
    // The job finds out before its first download and names the package folder.
    const std::string folder = (dir.path() / "sub" / "file" / "a").string();
    EXPECT_THAT(
        desktop.messages,
        ::testing::ElementsAre(FakeDesktop::Message{
            "数据包文件夹无法写入，未开始下载：" + folder + ": 路径中有一段不是文件夹", "提示"}));
    EXPECT_EQ(buttons(), kIdle);
}

// A path typed into the box is the package, as a chosen one is: its file, its picture folder, its
// journal and its retry list all come from it, taken as the job starts; an edit of the box while
// the job runs moves nothing.
TEST_F(ExportButtonsTest, ATypedPathIsThePackageOfTheJobWhateverTheBoxSaysLater) {
    auto* box = find<QLineEdit>("编辑框3");
    box->clear();
    const std::filesystem::path typed = dir.path() / "typed" / "sub" / "pkg.csv";
    QTest::keyClicks(box, QString::fromStdString(typed.string()));
    click("开始");
    ASSERT_TRUE(buttonsAre(kRunning)) << buttons();
    box->setText(QString::fromStdString((dir.path() / "later.csv").string()));
    gate.open();
    ASSERT_TRUE(waitForGui([this] { return completion() && completion()->isVisible(); }));

    EXPECT_THAT(testing::fileText(typed), ::testing::StartsWith(packageHeader(5)));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "typed" / "sub" / "pkg"));
    // One item had no title: its row waits beside the package for a retry, with the journal.
    EXPECT_TRUE(
        std::filesystem::is_regular_file(dir.path() / "typed" / "sub" / "pkg.csv.retry.txt"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "typed" / "sub" / "pkg.csv.journal"));
    for (const char* elsewhere : {"a", "a.csv", "later", "later.csv"}) {
        EXPECT_FALSE(std::filesystem::exists(dir.path() / elsewhere)) << elsewhere;
    }
}

// Refused before anything starts, with the reason: a name that is no .csv file, and a folder
// that cannot be made.
TEST_F(ExportButtonsTest, ASavePathThatIsNoCsvFileStartsNothing) {
    const std::filesystem::path path = dir.path() / "pkg.txt";
    find<QLineEdit>("编辑框3")->setText(QString::fromStdString(path.string()));
    click("开始");
    EXPECT_THAT(desktop.messages,
                ::testing::ElementsAre(FakeDesktop::Message{
                    "保存路径“" + path.string() + "”不是 .csv 文件名，未开始下载。", "提示"}));
    EXPECT_EQ(buttons(), kIdle);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "pkg"));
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

// A package that is there and whole is replaced only when the seller says so.
TEST_F(ExportButtonsTest, ExportingOverAWholePackageAsksFirst) {
    gate.open();
    ASSERT_TRUE(writeFileAtomically(packageFile(), "earlier"));
    const std::string question =
        "数据包 " + packageFile().string() +
        " 已经存在。\n选“是”覆盖它；选“否”另选保存路径；选“取消”不生成数据包。";

    desktop.answers = {Desktop::Answer::Cancel};
    click("开始");
    EXPECT_THAT(desktop.questions, ::testing::ElementsAre(FakeDesktop::Message{question, "提示"}));
    EXPECT_EQ(buttons(), kIdle);
    EXPECT_EQ(packageText(), "earlier");

    // Another path: the package goes there, and the earlier one stays.
    const std::filesystem::path other = dir.path() / "b.csv";
    desktop.answers = {Desktop::Answer::No};
    desktop.fileAnswers = {QString::fromStdString(other.string())};
    click("开始");
    ASSERT_TRUE(waitForGui([this] { return completion() && completion()->isVisible(); }));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_EQ(packageText(), "earlier");
    ASSERT_TRUE(buttonsAre(kIdle)) << buttons();
    completion()->close();

    // "是" overwrites (b.csv is whole now, and its failed item left a journal: no question).
    window->collectionPage().setSavePath(QString::fromStdString(packageFile().string()));
    desktop.questions.clear();
    desktop.answers = {Desktop::Answer::Yes};
    click("开始");
    EXPECT_EQ(desktop.questions.size(), 1u);
    ASSERT_TRUE(waitForGui([this] { return packageText() != "earlier"; }));
}

class PackagePathTest : public WindowFixture {
protected:
    QString pathBox() const { return find<QLineEdit>("编辑框3")->text(); }
    QString under(const char* name) const {
        return QString::fromStdString((dir.path() / name).string());
    }
};

TEST_F(PackagePathTest, ChangeTakesTheChosenPath) {
    window->collectionPage().setSavePath(under("first.csv"));
    click("添加到列表2");  // cancelled: nothing changes
    EXPECT_EQ(pathBox(), under("first.csv"));
    EXPECT_THAT(desktop.dialogs, ::testing::ElementsAre(QStringLiteral("save 通用对话框1")));
    EXPECT_EQ(desktop.dialogSettings[0].filter, QStringLiteral("逗号分隔符文件(*.csv)|*.csv"));
    EXPECT_EQ(desktop.dialogSettings[0].defaultSuffix, QStringLiteral("csv"));

    struct Case {
        const char* chosen;
        const char* shown;
    };
    const Case cases[] = {
        {"宝贝包", "宝贝包.csv"},
        {"pkg.v2.csv", "pkg.v2.csv"},
        {"pkg.txt", "pkg.txt"},
    };
    for (const Case& c : cases) {
        desktop.fileAnswers = {under(c.chosen)};
        click("添加到列表2");
        EXPECT_EQ(pathBox(), under(c.shown)) << c.chosen;
    }
    EXPECT_THAT(desktop.messages, ::testing::IsEmpty());
}

TEST_F(PackagePathTest, TheDialogStartsInTheFolderOfTheCurrentPath) {
    std::filesystem::create_directories(dir.path() / "packages");
    window->collectionPage().setSavePath(under("packages/first.csv"));
    click("添加到列表2");
    EXPECT_THAT(desktop.saveDialogStarts, ::testing::ElementsAre(under("packages/first.csv")));

    // The real dialog opens there, with the name filled in.
    QString shownFolder;
    QStringList shownFiles;
    testing::whenModalOpens<QFileDialog>([&](QFileDialog& dialog) {
        shownFolder = dialog.directory().absolutePath();
        shownFiles = dialog.selectedFiles();
        dialog.reject();
    });
    QtDesktop real;
    EXPECT_EQ(real.chooseFileToSave(window.get(), CollectionPage::packagePathDialog(),
                                    under("packages/first.csv")),
              QString());
    EXPECT_EQ(shownFolder, under("packages"));
    EXPECT_THAT(shownFiles, ::testing::ElementsAre(under("packages/first.csv")));
}

// Each dialog starts where it was used last (else in the documents folder), speaks Chinese
// and shows its columns whole; "导入列表" so opens where the list was saved.
TEST_F(PackagePathTest, TheRealDialogsRememberTheirFolderAndSpeakChinese) {
    std::filesystem::create_directories(dir.path() / "lists" / "子文件夹");
    QtDesktop real;
    const FileDialog& lists = ListActions::listFileDialog();
    testing::whenModalOpens<QFileDialog>([this](QFileDialog& dialog) {
        dialog.setDirectory(under("lists"));
        // A shown dialog leaves the name box alone while it has the focus, as it has once an
        // earlier dialog of the program made the application active.
        if (QWidget* focused = dialog.focusWidget()) {
            focused->clearFocus();
        }
        dialog.selectFile(under("lists/mine.txt"));
        static_cast<QDialog&>(dialog).accept();
    });
    EXPECT_EQ(real.chooseFileToSave(window.get(), lists, {}), under("lists/mine.txt"));

    QString shownFolder;
    QString typeShown;
    std::vector<int> widths;
    testing::whenModalOpens<QFileDialog>([&](QFileDialog& dialog) {
        shownFolder = dialog.directory().absolutePath();
        auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        waitForGui([&] { return details->model()->rowCount(details->rootIndex()) > 0; });
        typeShown = details->model()->index(0, 2, details->rootIndex()).data().toString();
        for (int column = 0; column < 4; ++column) {
            widths.push_back(details->header()->sectionSize(column));
        }
        dialog.reject();
    });
    EXPECT_EQ(real.chooseFileToOpen(window.get(), lists), QString());
    EXPECT_EQ(shownFolder, under("lists"));
    EXPECT_EQ(typeShown, QStringLiteral("文件夹"));
    ASSERT_EQ(widths.size(), 4u);
    EXPECT_GE(widths[3], 150);  // a date with its time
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
    totals.package = Failure{"No space left on device"};
    const CompletionWindow window(totals);
    EXPECT_THAT(
        testing::labelTexts(window),
        ::testing::ElementsAre(QStringLiteral("数据包写入失败！"), QStringLiteral("下载总数： 5"),
                               QStringLiteral("成功下载： 4"), QStringLiteral("下载失败： 1"),
                               QStringLiteral("图片失败： 7")));
}

// Before the seller imports: how many items the check of the package found a problem with,
// and the findings themselves in a window to read, select and copy.
TEST(CompletionWindowTest, TellsOfTheItemsTheCheckFoundAndShowsTheFindingsToCopy) {
    JobTotals totals;
    totals.rowCount = 3;
    totals.successCount = 3;
    totals.package = Status();
    totals.itemsWithFindings = 2;
    const QStringList findings = {
        QStringLiteral("第 4 行（宝贝 1001）：标题有 61 字节，超过 60 字节"),
        QStringLiteral("第 5 行（宝贝 1002）：运费由买家承担，却没有快递费用，也没有运费模板"),
        QStringLiteral("1 个宝贝的标题超过 60 字节"),
        QStringLiteral("1 个宝贝由买家承担运费却没有快递费用")};
    for (const QString& finding : findings) {
        totals.findings.push_back(gbk(finding.toStdString()));
    }
    auto* window = new CompletionWindow(totals);
    window->show();
    QPointer<CompletionWindow> alive(window);
    EXPECT_THAT(testing::labelTexts(*window),
                ::testing::Contains(QStringLiteral("检查问题： 2 个宝贝")));
    EXPECT_EQ(window->height(), CompletionWindow::kHeight + CompletionWindow::kFindingsHeight);

    window->findChild<QPushButton*>(QStringLiteral("查看问题按钮"))->click();
    auto* list = window->findChild<QPlainTextEdit*>(QStringLiteral("检查结果"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(list->isReadOnly());
    EXPECT_EQ(list->toPlainText(), findings.join(QLatin1Char('\n')));
    list->selectAll();
    list->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), findings.join(QLatin1Char('\n')));

    window->close();
    EXPECT_TRUE(waitForGui([&] { return alive.isNull(); }));

    // A clean package: the window as it always was.
    JobTotals cleanTotals;
    cleanTotals.package = Status();
    const CompletionWindow clean(cleanTotals);
    EXPECT_EQ(clean.findChild<QPushButton*>(QStringLiteral("查看问题按钮")), nullptr);
    EXPECT_EQ(clean.height(), CompletionWindow::kHeight);
}

TEST(CompletionWindowTest, SitsOverTheMainWindowAndOnTheScreen) {
    const QSize size(236, 182);
    const QRect screen(1280, 0, 800, 600);
    EXPECT_EQ(CompletionWindow::placeOver({1330, 50, 703, 668}, size, screen),
              QPoint(1330 + 233, 50 + 243));  // the main window reaches beyond the screen
    EXPECT_EQ(CompletionWindow::placeOver({1330, 400, 703, 668}, size, screen),
              QPoint(1330 + 233, 600 - 182));
    EXPECT_EQ(CompletionWindow::placeOver({1400, 100, 400, 300}, size, screen),
              QPoint(1400 + 82, 100 + 59));
    EXPECT_EQ(CompletionWindow::placeOver({0, 0, 300, 300}, size, screen), QPoint(1280, 59));
}

TEST(CompletionWindowTest, TheCloseButtonClosesItAndWithoutAFolderNothingOpens) {
    JobTotals totals;
    auto* window = new CompletionWindow(totals);
    window->show();
    QPointer<CompletionWindow> alive(window);
    EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("打开文件夹按钮"))->isEnabled());
    window->findChild<QPushButton*>(QStringLiteral("关闭按钮"))->click();
    EXPECT_TRUE(testing::waitForGui([&] { return alive.isNull(); }));  // closed and deleted
}

}  // namespace
}  // namespace tavelund
