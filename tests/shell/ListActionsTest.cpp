/*
 * Presses the list's buttons and menu items in a window whose desktop is the recording fake, then
 * checks the shared `items` list, the view, the row count label, the clipboard and the written
 * files. A test queues its dialog paths and answers before the click that uses them, because the
 * fake cancels once its queues are empty. Rows put straight into `items` reach the view only when
 * the model takes them over, so tests refresh the model before selecting by row number.
 */
#include "shell/ListActions.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QTreeView>

#include <gmock/gmock.h>

#include <thread>

#include "WindowFixture.h"
#include "lists/ItemListFile.h"
#include "shell/ItemListModel.h"
#include "support/FileText.h"
#include "text/FileWriting.h"

namespace tavelund {
namespace {

using testing::FakeDesktop;
using testing::gbk;
using testing::waitForGui;
using testing::WindowFixture;

class ListActionsTest : public WindowFixture {
protected:
    void SetUp() override {
        // The base set-up comes first, so that the page switch below works on a prepared window.
        WindowFixture::SetUp();
        pages()->setCurrentIndex(MainWindow::CollectionTab);
    }

    // Rows titled as given, with the ids 1, 2, ... and addresses "http://s.localhost/<id>".
    void addRows(std::initializer_list<const char*> titles) {
        // Numbering goes on from the current size: with two rows in the list, the next one gets id
        // 3. After a deletion this can repeat an id that is still present.
        int id = static_cast<int>(items.size());
        for (const char* title : titles) {
            ++id;
            items.append({gbk(title), "9.90", "http://s.localhost/" + std::to_string(id),
                          std::to_string(id)});
        }
        refresh();
    }
    // The view takes the list's changes now rather than at the model's next tick.
    void refresh() const { static_cast<ItemListModel*>(view()->model())->refresh(); }
    std::size_t shownRows() const { return static_cast<std::size_t>(view()->model()->rowCount()); }
    QTreeView* view() const { return find<QTreeView>("超级列表框1"); }
    QString rowCountLabel() const { return find<QLabel>("透明标签4")->text(); }
    std::vector<std::string> ids() const {
        std::vector<std::string> result;
        for (const ItemListRow& row : items.rows()) {
            result.push_back(row.itemId);
        }
        return result;
    }
    // Adds whole rows to what is already selected and leaves the current row alone. The Rows flag
    // matters because selectedRows() reports only rows selected in full.
    void select(std::initializer_list<int> rows) {
        for (int row : rows) {
            view()->selectionModel()->select(
                view()->model()->index(row, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // Replaces the selection and moves the current index, which select() doesn't do. The tests of
    // the open and copy items use this one.
    void makeCurrent(int row) {
        view()->selectionModel()->setCurrentIndex(view()->model()->index(row, 0),
                                                  QItemSelectionModel::ClearAndSelect);
    }
    QMenu* menu() const { return find<QMenu>("列表菜单"); }
    QAction* menuItem(const char* text) const {
        for (QAction* action : menu()->actions()) {
            if (action->text() == QString::fromUtf8(text)) {
                return action;
            }
        }
        // The failure is non-fatal because GoogleTest's fatal macros need a function returning
        // void.
        ADD_FAILURE() << text;
        return nullptr;
    }
    QString pathOf(const char* name) const {
        return QString::fromStdString((dir.path() / name).string());
    }
};

TEST_F(ListActionsTest, DeleteRemovesExactlyTheSelectedRows) {
    // The titles repeat on purpose of the check: rows 1 and 2 carry ids 2 and 3, and their
    // namesakes 1 and 4 must survive, so deleting by title would fail here.
    addRows({"甲", "乙", "甲", "乙"});
    click("按钮6");  // nothing selected: nothing goes
    EXPECT_EQ(items.size(), 4u);

    select({1, 2});
    click("按钮6");
    EXPECT_THAT(ids(), ::testing::ElementsAre("1", "4"));
    EXPECT_EQ(rowCountLabel(), QStringLiteral("2"));
    EXPECT_EQ(shownRows(), 2u);

    select({0});
    menuItem("删除选中宝贝")->trigger();
    EXPECT_THAT(ids(), ::testing::ElementsAre("4"));

    // The remaining row was never exported, so clearing asks; without a queued Yes the fake would
    // cancel and the row would stay.
    desktop.answers = {Desktop::Answer::Yes};
    click("按钮7");
    EXPECT_EQ(items.size(), 0u);
    EXPECT_EQ(rowCountLabel(), QStringLiteral("0"));
}

// A list not yet in any file is cleared only when the seller says so, and stays one undo away.
TEST_F(ListActionsTest, ClearAsksForAnUnsavedListAndCanBeUndone) {
    EXPECT_FALSE(menuItem("恢复清空前的列表")->isEnabled());
    addRows({"甲", "乙"});
    for (const Desktop::Answer answer : {Desktop::Answer::No, Desktop::Answer::Cancel}) {
        desktop.answers = {answer};
        click("按钮7");
        EXPECT_EQ(items.size(), 2u);
    }
    // One question for each refused click. The assertion is fatal because the next line reads the
    // first entry.
    ASSERT_EQ(desktop.questions.size(), 2u);
    EXPECT_THAT(desktop.questions[0].text,
                ::testing::StartsWith("列表里的 2 个宝贝还没有生成数据包，也没有导出为列表文件。"));
    desktop.answers = {Desktop::Answer::Yes};
    click("按钮7");
    EXPECT_EQ(items.size(), 0u);
    menuItem("恢复清空前的列表")->trigger();
    EXPECT_THAT(ids(), ::testing::ElementsAre("1", "2"));
    EXPECT_EQ(rowCountLabel(), QStringLiteral("2"));
    // One undo uses up the kept list, so the item is disabled again.
    EXPECT_FALSE(menuItem("恢复清空前的列表")->isEnabled());

    // Saved as a list file: cleared without a question, and Ctrl+Z in the list brings it back.
    desktop.fileAnswers = {pathOf("list.txt")};
    click("按钮8");
    // The No, Cancel and Yes rounds left three questions on record; they are dropped so that the
    // check below sees only this click.
    desktop.questions.clear();
    click("按钮7");
    EXPECT_EQ(items.size(), 0u);
    EXPECT_THAT(desktop.questions, ::testing::IsEmpty());
    // Qt delivers shortcuts by active window and focus, so both are set before the key press.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_THAT(ids(), ::testing::ElementsAre("1", "2"));
}

TEST_F(ListActionsTest, ExportAndImportGoThroughTheListFileDialog) {
    click("按钮8");  // an empty list shows no dialog
    EXPECT_THAT(desktop.dialogs, ::testing::IsEmpty());

    addRows({"连衣裙", "凉鞋"});
    desktop.fileAnswers = {pathOf("list.txt")};
    click("按钮8");
    // A single entry also proves that the first click, on the empty list, opened no dialog.
    EXPECT_THAT(desktop.dialogs, ::testing::ElementsAre(QStringLiteral("save 通用对话框2")));
    EXPECT_EQ(desktop.dialogSettings[0].filter, QStringLiteral("宝贝列表文件(*.txt)|*.txt"));
    EXPECT_EQ(desktop.dialogSettings[0].defaultSuffix, QStringLiteral("txt"));
    const std::string bytes = testing::fileText(dir.path() / "list.txt");
    // The file order differs from the row's: title, id, price, address, joined by "||", in GBK
    // with CRLF line ends.
    EXPECT_EQ(
        bytes,
        gbk("连衣裙||1||9.90||http://s.localhost/1\r\n凉鞋||2||9.90||http://s.localhost/2\r\n"));

    // A copy, since the next click empties the list it is compared with.
    const std::vector<ItemListRow> saved = items.rows();
    click("按钮7");
    // The export used up the only queued path, so the fake returns an empty one.
    click("添加到列表1");  // cancelled: nothing happens
    desktop.fileAnswers = {pathOf("list.txt")};
    click("添加到列表1");
    EXPECT_EQ(items.rows(), saved);
    EXPECT_EQ(rowCountLabel(), QStringLiteral("2"));
    EXPECT_THAT(
        desktop.messages,
        ::testing::ElementsAre(FakeDesktop::Message{"宝贝列表已经成功导出！", "信息："},
                               FakeDesktop::Message{"已经成功导入宝贝列表！", "温馨提示："}));

    // The menu item saves like the button.
    desktop.fileAnswers = {pathOf("again.txt")};
    menuItem("导出宝贝列表")->trigger();
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "again.txt"));
}

TEST_F(ListActionsTest, FailedFileOperationsSayWhyAndKeepTheList) {
    addRows({"甲"});
    // Taken in order: the export gets a path in a folder the test doesn't create, the import a
    // file that doesn't exist.
    desktop.fileAnswers = {pathOf("missing/list.txt"), pathOf("none.txt")};
    click("按钮8");
    click("添加到列表1");
    ASSERT_EQ(desktop.messages.size(), 2u);
    EXPECT_THAT(desktop.messages[0].text, ::testing::StartsWith("宝贝列表导出失败："));
    EXPECT_THAT(desktop.messages[1].text,
                ::testing::StartsWith("宝贝列表导入失败，原列表保持不变："));
    EXPECT_EQ(desktop.messages[1].title, "提示");
    EXPECT_THAT(ids(), ::testing::ElementsAre("1"));
}

TEST_F(ListActionsTest, MenuHoldsItsItemsInOrder) {
    QStringList texts;
    for (const QAction* action : menu()->actions()) {
        // Separators become "-", so the grouping is checked along with the order.
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    EXPECT_EQ(texts, QStringList({"导出宝贝列表", "用浏览器打开宝贝链接", "用表格程序打开宝贝列表",
                                  "-", "复制宝贝地址", "复制宝贝名称", "删除选中宝贝", "-",
                                  "恢复清空前的列表"}));
}

TEST_F(ListActionsTest, OpensOnlyWebAddressesOfTheCurrentRow) {
    struct Case {
        const char* address;
        bool opened;
    };
    // The scheme is matched without regard to case; local files, bare paths, scripts and an empty
    // address are refused.
    const Case cases[] = {
        {"http://item.localhost/item.htm?id=1", true},
        {"HTTPS://item.localhost/item.htm?id=2", true},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const Case& c : cases) {
        items.replaceAll({{"t", "", c.address, "1"}});
        // The view must hold the new row before index(0, 0) can be made current.
        refresh();
        makeCurrent(0);
        desktop.opened.clear();
        desktop.messages.clear();
        menuItem("用浏览器打开宝贝链接")->trigger();
        if (c.opened) {
            // QUrl lower-cases the scheme, so the "HTTPS" case is compared in the same normalized
            // form.
            EXPECT_THAT(desktop.opened, ::testing::ElementsAre(QUrl(c.address))) << c.address;
            EXPECT_THAT(desktop.messages, ::testing::IsEmpty()) << c.address;
        } else {
            EXPECT_THAT(desktop.opened, ::testing::IsEmpty()) << c.address;
            ASSERT_EQ(desktop.messages.size(), 1u) << c.address;
            // Every text ends with an empty string, so for the empty address the message count is
            // the real check.
            EXPECT_THAT(desktop.messages[0].text, ::testing::EndsWith(c.address));
        }
    }
}

TEST_F(ListActionsTest, CopiesTheCurrentRowsAddressAndTitle) {
    addRows({"连衣裙", "凉鞋"});
    makeCurrent(1);
    menuItem("复制宝贝地址")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("http://s.localhost/2"));
    menuItem("复制宝贝名称")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("凉鞋"));
}

TEST_F(ListActionsTest, ShowsTheListAsTempXlsBesideTheProgram) {
    addRows({"连衣裙"});
    menuItem("用表格程序打开宝贝列表")->trigger();
    const auto path = dir.path() / "temp.xls";
    EXPECT_TRUE(std::filesystem::exists(path));
    // A file address is right here, as it names the list just written; the web-only rule concerns
    // addresses held in rows.
    EXPECT_THAT(desktop.opened,
                ::testing::ElementsAre(QUrl::fromLocalFile(QString::fromStdString(path.string()))));
    EXPECT_THAT(desktop.messages, ::testing::IsEmpty());
}

// Nothing on the machine opens them: a message says so, and where the list or the page is.
TEST_F(ListActionsTest, SaysSoWhenTheDesktopHasNothingToOpenThem) {
    addRows({"连衣裙"});
    desktop.openerFound = false;
    makeCurrent(0);
    menuItem("用浏览器打开宝贝链接")->trigger();
    menuItem("用表格程序打开宝贝列表")->trigger();
    // The messages come in the order of the triggers: first the page, then the list file.
    ASSERT_EQ(desktop.messages.size(), 2u);
    EXPECT_THAT(desktop.messages[0].text, ::testing::AllOf(::testing::HasSubstr("浏览器"),
                                                           ::testing::EndsWith("s.localhost/1")));
    EXPECT_THAT(desktop.messages[1].text, ::testing::HasSubstr((dir.path() / "temp.xls").string()));
}

TEST_F(ListActionsTest, ViewFollowsRowsAppendedByOtherThreadsAndKeepsTheSelection) {
    addRows({"甲", "乙"});
    select({1});
    std::thread crawler([this] {
        for (int i = 0; i < 500; ++i) {
            items.append({"t", "", "", std::to_string(100 + i)});
        }
    });
    // Joined before the fatal assertion below, since leaving the test with a joinable thread would
    // terminate the program.
    crawler.join();
    // No refresh() here: the model's own tick must bring in the rows, 2 + 500 = 502.
    ASSERT_TRUE(waitForGui([this] { return shownRows() == 502u; }));
    EXPECT_EQ(rowCountLabel(), QStringLiteral("502"));
    // A model reset would clear the selection, so row 1 staying selected shows that the rows were
    // added without one.
    const QModelIndexList selected = view()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].row(), 1);
}

}  // namespace
}  // namespace tavelund
