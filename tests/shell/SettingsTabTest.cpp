/*
 * Drives the settings page through its real controls and checks three outcomes: what an export job
 * would read, what the settings file holds, and which messages the desktop fake receives. An edit
 * is followed to the export by running a small job and catching the options its workers are given.
 * Saving goes through "按钮4", after which a test looks at the file or opens a new window over the
 * same folder. The fixture leaves the settings page selected, before a test starts and after each
 * such job.
 */
#include "shell/SettingsTab.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gmock/gmock.h>

#include <mutex>

#include "WindowFixture.h"
#include "settings/IniFile.h"
#include "shell/CollectionPage.h"
#include "support/FileText.h"

namespace tavelund {
namespace {

using testing::FakeDesktop;
using testing::gbk;
using testing::WindowFixture;

class SettingsTabTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        clickNavigation(5);
    }
    // What the export reads of the settings: the user runs a job over one row from the page
    // "采集", and its workers tell what their options source gives as they start.
    ExportOptions options() {
        // The hook below runs as workers start, possibly several at once, so writes to the shared
        // result are locked. Each worker overwrites it, and the last one's options are returned.
        std::mutex mutex;
        ExportOptions seen;
        stages.onCreate = [&mutex, &seen](WorkerContext& context) {
            ExportOptions options = context.options.exportOptions();
            std::lock_guard lock(mutex);
            seen = std::move(options);
        };
        // One row is enough, since the options are taken when a worker is created and not when an
        // item is processed.
        items.replaceAll({{"t", "", "", "1"}});
        // A fresh package each time: over a whole one the export would ask first.
        std::filesystem::remove(dir.path() / "a.csv");
        window->collectionPage().setSavePath(
            QString::fromStdString((dir.path() / "a.csv").string()));
        // The count of ended workers runs on across jobs, so the wait is for this job's share on
        // top of it. A second call in the same test would otherwise be satisfied by the first
        // job's workers.
        const int ended = stages.workersEnded;
        clickNavigation(2);
        click("开始");
        // The job is over once every worker has let go of its stages.
        EXPECT_TRUE(testing::waitForGui(
            [&] { return stages.workersEnded == ended + ExportJob::kWorkerCount; }));
        // The hook holds references to this call's locals, so it is replaced before they go out of
        // scope.
        stages.onCreate = [](WorkerContext&) {};
        clickNavigation(5);
        std::lock_guard lock(mutex);
        return seen;
    }
};

TEST_F(SettingsTabTest, WithoutASettingsFileShowsTheDefaults) {
    EXPECT_FALSE(find<QCheckBox>("选择框6")->isChecked());
    EXPECT_FALSE(find<QCheckBox>("选择框7")->isEnabled());
    EXPECT_EQ(find<QComboBox>("组合框1")->currentText(), QStringLiteral("重新下载 仍失败删除"));
    EXPECT_EQ(find<QLineEdit>("编辑框4")->text(), QString());
    EXPECT_TRUE(find<QRadioButton>("单选框2")->isChecked());
    EXPECT_FALSE(find<QRadioButton>("单选框1")->isChecked());
    // Each options() call runs a job of its own, so these two lines start two exports.
    EXPECT_EQ(options().imageFailureMode, ImageFailureMode::RetryThenDelete);
    EXPECT_EQ(options().packageVersion, 5);
}

TEST_F(SettingsTabTest, SavedControlsComeBackInANewWindow) {
    find<QCheckBox>("选择框6")->setChecked(true);
    find<QCheckBox>("选择框2")->setChecked(true);
    find<QComboBox>("组合框1")->setCurrentIndex(1);
    find<QLineEdit>("编辑框6")->setText(QStringLiteral("2"));
    find<QLineEdit>("编辑框5")->setText(QStringLiteral("５０"));
    find<QLineEdit>("价格2")->setText(QStringLiteral("乙"));
    find<QLineEdit>("价格22")->setText(QStringLiteral("丑"));
    // The value contains "=", the character that parts key from value in an INI line, and has to
    // come back whole.
    find<QLineEdit>("价格33")->setText(QStringLiteral("c=1"));
    find<QRadioButton>("单选框1")->setChecked(true);
    find<QLineEdit>("导入位置")->setText(QStringLiteral("D:\\宝贝包\\pkg"));
    // Taken before the save, so the comparison further down is with what the controls held and not
    // with what was read back.
    const SettingsPage saved = window->settingsTab().page();

    click("按钮4");
    EXPECT_THAT(desktop.messages,
                ::testing::ElementsAre(FakeDesktop::Message{"已经保存！", "提示"}));

    openWindow();
    SettingsPage expected = saved;
    // The one field in which the reopened page differs from the page saved.
    expected.taobaoImagesOnlyEnabled = true;  // "选择框6" was ticked when the file was read
    EXPECT_EQ(window->settingsTab().page(), expected);
    EXPECT_EQ(find<QLineEdit>("价格22")->text(), QStringLiteral("丑"));
    EXPECT_EQ(find<QLineEdit>("导入位置")->text(), QStringLiteral("D:\\宝贝包\\pkg"));
    EXPECT_EQ(options().packageVersion, 4);
    EXPECT_EQ(options().imageFailureMode, ImageFailureMode::Delete);
}

TEST_F(SettingsTabTest, EveryEditReachesTheExportAtOnceButHeldValuesOnlyWhenSaved) {
    find<QCheckBox>("选择框1")->setChecked(true);
    auto* percent = find<QLineEdit>("编辑框4");
    percent->setFocus();
    // Typed key by key, so the edit passes through the same signals as a user's input, with no
    // save in between.
    QTest::keyClicks(percent, QStringLiteral("120"));
    find<QLineEdit>("价格1")->setText(QStringLiteral("甲"));
    find<QComboBox>("组合框1")->setCurrentIndex(0);
    find<QRadioButton>("单选框1")->setChecked(true);

    ExportOptions actual = options();
    EXPECT_TRUE(actual.adjustPrice);
    EXPECT_EQ(actual.pricePercent, "120");
    EXPECT_EQ(actual.replacements[0].find, gbk("甲"));
    // The combo box and the radio buttons count once saved.
    EXPECT_EQ(actual.imageFailureMode, ImageFailureMode::RetryThenDelete);
    // Index 0 and "单选框1" are already chosen here, yet the job still sees the defaults,
    // RetryThenDelete and 5. After the save the same choices give Keep and 4.
    EXPECT_EQ(actual.packageVersion, 5);

    click("按钮4");
    actual = options();
    EXPECT_EQ(actual.imageFailureMode, ImageFailureMode::Keep);
    EXPECT_EQ(actual.packageVersion, 4);
}

TEST_F(SettingsTabTest, SavingWithoutAFailureModeAsksForOne) {
    // Index -1 leaves the combo box with nothing selected.
    find<QComboBox>("组合框1")->setCurrentIndex(-1);
    click("按钮4");
    EXPECT_THAT(desktop.messages, ::testing::ElementsAre(FakeDesktop::Message{
                                      "请设置图片下载失败处理方式", "信息："}));
}

// A pasted "\r\n[SAVE]" would otherwise end its line in the settings file and make a section.
TEST_F(SettingsTabTest, PastedLineBreaksNeverReachAnEditOrTheSettingsFile) {
    // Mixes three kinds of break: "\r\n", "\n" and the paragraph separator U+2029. The two inside
    // the text each become one space, and the one at the end leaves nothing.
    QApplication::clipboard()->setText(QStringLiteral("120\r\n[SAVE]\ntype=4\u2029"));
    const QList<QLineEdit*> edits = window->findChildren<QLineEdit*>();
    // Keeps the loop from passing over too few edits, or none, should the lookup stop finding
    // them.
    ASSERT_GE(edits.size(), 11);
    for (QLineEdit* edit : edits) {
        edit->clear();
        edit->setCursorPosition(0);
        edit->paste();
        // The lines joined by a space, as words of one text.
        EXPECT_EQ(edit->text(), QStringLiteral("120 [SAVE] type=4"))
            << edit->objectName().toStdString();
    }
    // Text set by code takes the same path as a paste: the outer breaks go and the inner one
    // becomes a space.
    find<QLineEdit>("编辑框4")->setText(QStringLiteral("\n1\n2\r\n"));
    EXPECT_EQ(find<QLineEdit>("编辑框4")->text(), QStringLiteral("1 2"));
    // No Windows folder: the save would refuse it before writing anything.
    find<QLineEdit>("导入位置")->clear();

    click("按钮4");
    const std::string file = testing::fileText(settingsFilePath(dir.path()));
    // The radio buttons were not touched, so the type stays at the default 5. A 4 here would mean
    // the pasted line had been read as a setting.
    EXPECT_EQ(IniFile(settingsFilePath(dir.path())).read("SAVE", "type").value(), "5");
    EXPECT_EQ(file.find("[SAVE]\r\ntype=4"), std::string::npos) << file;
}

TEST_F(SettingsTabTest, ATickedRuleWithoutAUsableValueIsNotSaved) {
    find<QCheckBox>("选择框1")->setChecked(true);
    find<QLineEdit>("编辑框4")->clear();
    click("按钮4");
    EXPECT_THAT(desktop.messages,
                ::testing::ElementsAre(FakeDesktop::Message{
                    "已勾选“价格调整”，但百分比“”不是大于 0 的数字。请填写百分比（100 "
                    "表示价格不变）。",
                    "提示"}));
    // The refused save leaves no file at all, so the check comes before any writing.
    EXPECT_FALSE(std::filesystem::exists(settingsFilePath(dir.path())));

    find<QLineEdit>("编辑框4")->setText(QStringLiteral("110"));
    click("按钮4");
    // The refusal is still first in the list, so only the newest message is compared.
    EXPECT_EQ(desktop.messages.back(), (FakeDesktop::Message{"已经保存！", "提示"}));
}

TEST_F(SettingsTabTest, AnImportFolderOfNoWindowsMachineIsNotSaved) {
    // The forward slash makes this path unacceptable; "D:\宝贝包\pkg", with backslashes, is saved in
    // the test above.
    find<QLineEdit>("导入位置")->setText(QStringLiteral("D:/宝贝包"));
    click("按钮4");
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_TRUE(desktop.messages[0].text.starts_with(
        "导入电脑上的数据包位置“D:/宝贝包”不是 Windows 电脑上文件夹的完整路径"))
        << desktop.messages[0].text;
    EXPECT_FALSE(std::filesystem::exists(settingsFilePath(dir.path())));
}

}  // namespace
}  // namespace tavelund
