/*
 * Drives a whole main window by clicks and keys and checks what then shows: where controls stand,
 * which page, banner and caption appear, what is asked at exit and what reaches the settings file.
 * The bar counts its buttons from 1 and the pages count from 0; a click or Ctrl+Tab moves the
 * selection in the bar, and page, banner and caption follow it. Answers to questions are set
 * before the click that raises them. The list and the log may catch up later than the call that
 * fills them, so those checks wait with waitForGui.
 */
#include "shell/MainWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeView>

#include <gmock/gmock.h>

#include "WindowFixture.h"
#include "settings/IniFile.h"

namespace tavelund {
namespace {

using testing::WindowFixture;

// Reads back what the strip above the pages shows; controls are found by their object names, which
// are therefore part of what these tests fix.
class MainWindowTest : public WindowFixture {
protected:
    // Brought to the same format as bannerPicture(), because QImage takes images of different
    // formats for unequal even when their pixels match.
    QImage banner() const {
        return find<QLabel>("画板8")->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // `index` counts from 0 and is not checked, so it must lie within kBanners.
    static QImage bannerPicture(int index) {
        return QImage(QString::fromUtf8(pictures::kBanners[static_cast<size_t>(index)]))
            .convertToFormat(QImage::Format_RGB32);
    }
    QString modeCaption() const { return find<QLabel>("透明标签14")->text(); }
};

// Where a control stands relative to `reference`, one of its ancestors (its parent by default).
QRect placeIn(const QWidget* control, const QWidget* reference) {
    // geometry() is already relative to the parent, so nothing needs mapping.
    if (!reference) {
        return control->geometry();
    }
    // Adds up the offsets of all widgets between the two. Controls inside a tab control need this:
    // their parent is one of its pages, while the table's numbers count from the tab control's own
    // corner, tab headers included.
    return {control->mapTo(reference, QPoint(0, 0)), control->size()};
}

// Compares each control with a table of places, then checks the list's columns and the text of the
// start page.
TEST_F(MainWindowTest, PlacesEveryControlAsLaidOut) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tavelund V3.12"));
    // The layout's 703 x 618 are the outer size: inside, the banner picture reaches the right
    // edge and the pages the bottom, with no strip or notch of bare window, and the size is fixed.
    EXPECT_EQ(window->geometry(), QRect(50, 50, 694, 573));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    const QLabel* banner = find<QLabel>("画板8");
    // The picture is measured, not the label: the label is 704 wide from x = -1 and would end at
    // 703, beyond the window's 694. The picture has to be 695 wide.
    EXPECT_EQ(banner->x() + banner->pixmap().width(), window->width());
    // QRect::bottom() is the last row inside, hence the 1: 107 + 466 - 1 + 1 = 573, the window's
    // height.
    EXPECT_EQ(pages()->geometry().bottom() + 1, window->height());

    struct Case {
        int page;  // the page of "高级选择夹1" to show first
        const char* name;
        const char* reference;  // nullptr: the control's parent
        QRect place;
    };
    const Case cases[] = {
        {0, "透明标签3", nullptr, {0, 0, 736, 64}},
        {0, "画板3", nullptr, {0, 64, 755, 2}},
        {0, "画板8", nullptr, {-1, 65, 704, 38}},
        {0, "透明标签14", nullptr, {160, 10, 528, 24}},
        {0, "高级选择夹1", nullptr, {-3, 107, 702, 466}},
        {0, "编辑框7", nullptr, {18, 21, 288, 240}},
        {0, "超文本浏览框1", nullptr, {312, 21, 384, 240}},
        {0, "按钮2", nullptr, {524, 340, 96, 32}},
        {0, "外形框1", nullptr, {15, 384, 672, 2}},
        {1, "图片框2", nullptr, {7, 2, 116, 30}},
        {1, "编辑框1", nullptr, {122, 2, 448, 30}},
        {1, "添加到列表", nullptr, {577, 2, 76, 30}},
        {1, "画板1", nullptr, {7, 37, 116, 30}},
        {1, "编辑框3", nullptr, {122, 37, 449, 30}},
        {1, "添加到列表2", nullptr, {578, 37, 76, 30}},
        {1, "图片框1", nullptr, {7, 73, 687, 248}},
        {1, "超级列表框1", nullptr, {-1, -1, 564, 248}},
        {1, "透明标签4", nullptr, {633, -2, 54, 24}},
        {1, "按钮6", nullptr, {590, 20, 72, 24}},
        {1, "按钮7", nullptr, {590, 47, 72, 24}},
        {1, "添加到列表1", nullptr, {590, 74, 72, 24}},
        {1, "按钮8", nullptr, {590, 102, 72, 24}},
        {1, "画板4", nullptr, {562, 129, 128, 2}},
        {1, "开始", nullptr, {579, 139, 91, 30}},
        {1, "暂停按钮", nullptr, {579, 175, 91, 30}},
        {1, "停止按钮", nullptr, {579, 211, 91, 30}},
        {1, "选择夹1", nullptr, {7, 326, 688, 136}},
        {1, "编辑框2", "选择夹1", {1, 23, 686, 111}},
        {2, "选择夹2", nullptr, {7, 5, 687, 457}},
        {2, "透明标签7", "选择夹2", {32, 32, 88, 24}},
        {2, "画板2", "选择夹2", {130, 44, 500, 2}},
        {2, "选择框6", "选择夹2", {145, 56, 104, 24}},
        {2, "选择框7", "选择夹2", {257, 56, 128, 24}},
        {2, "标签3", "选择夹2", {381, 55, 216, 24}},
        {2, "画板5", "选择夹2", {130, 87, 500, 2}},
        {2, "透明标签16", "选择夹2", {136, 95, 156, 24}},
        {2, "组合框1", "选择夹2", {292, 96, 184, 20}},
        {2, "标签6", "选择夹2", {480, 94, 172, 24}},
        {2, "透明标签8", "选择夹2", {32, 127, 88, 24}},
        {2, "透明标签11", "选择夹2", {133, 126, 72, 24}},
        {2, "选择框1", "选择夹2", {208, 126, 72, 24}},
        {2, "编辑框4", "选择夹2", {280, 126, 32, 24}},
        {2, "透明标签6", "选择夹2", {320, 126, 80, 24}},
        {2, "编辑框6", "选择夹2", {400, 126, 48, 24}},
        {2, "透明标签12", "选择夹2", {133, 154, 72, 24}},
        {2, "选择框2", "选择夹2", {208, 154, 80, 24}},
        {2, "编辑框5", "选择夹2", {296, 154, 48, 24}},
        {2, "透明标签10", "选择夹2", {32, 182, 88, 24}},
        {2, "画板7", "选择夹2", {130, 194, 500, 2}},
        {2, "价格1", "选择夹2", {201, 208, 158, 24}},
        {2, "价格11", "选择夹2", {391, 208, 168, 24}},
        {2, "价格2", "选择夹2", {201, 242, 158, 24}},
        {2, "价格22", "选择夹2", {391, 242, 168, 24}},
        {2, "价格3", "选择夹2", {201, 276, 158, 24}},
        {2, "价格33", "选择夹2", {391, 276, 168, 24}},
        {2, "分组框1", "选择夹2", {149, 304, 472, 48}},
        {2, "透明标签9", "选择夹2", {32, 343, 88, 24}},
        {2, "画板6", "选择夹2", {130, 355, 500, 2}},
        {2, "单选框1", "选择夹2", {145, 370, 136, 16}},
        {2, "单选框2", "选择夹2", {280, 370, 136, 16}},
        {2, "按钮4", "选择夹2", {550, 408, 80, 32}},
        {3, "超文本浏览框2", nullptr, {1, 28, 700, 440}},
    };
    for (const Case& c : cases) {
        // A control on a page that is not current counts as invisible, so its page comes to the
        // front before isVisible() is asked.
        pages()->setCurrentIndex(c.page);
        const QWidget* control = find(c.name);
        // Stops the test here, as placeIn() would dereference the null pointer.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(placeIn(control, c.reference ? find(c.reference) : nullptr), c.place) << c.name;
        EXPECT_TRUE(control->isVisible()) << c.name;
    }

    auto* columns = find<QTreeView>("超级列表框1");
    const char* headings[] = {"名称", "价格", "宝贝地址", "ID"};
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(columns->model()->headerData(column, Qt::Horizontal).toString(),
                  QString::fromUtf8(headings[column]));
    }
    // The price, the address and the id are as wide as what they hold, and the title takes the
    // rest: every column stays in view.
    items.append({testing::gbk("2024新款 纯棉短袖T恤"), "59.00",
                  "http://item.taobao.com/item.htm?id=520000000001", "520000000001"});
    // The loop above ended on the help page; the list has to be on show for its viewport and
    // columns to get their real widths.
    pages()->setCurrentIndex(MainWindow::CollectionTab);
    const auto total = [columns] {
        int sum = 0;
        for (int column = 0; column < 4; ++column) {
            sum += columns->columnWidth(column);
        }
        return sum;
    };
    // The row and the new column widths need not be there right after append(), so both are
    // awaited together. If the wait fails, the message gives the sum of the widths.
    EXPECT_TRUE(testing::waitForGui([&] {
        return columns->model()->rowCount() == 1 && total() <= columns->viewport()->width();
    })) << total();
    const QAbstractItemView* view = columns;  // where the content's width is public
    // Starts at 1: the title in column 0 gets what is left and may be narrower than its text, but
    // no less than the 100 checked below.
    for (int column = 1; column < 4; ++column) {
        EXPECT_GE(columns->columnWidth(column), view->sizeHintForColumn(column)) << column;
    }
    EXPECT_GE(columns->columnWidth(0), 100);
    EXPECT_EQ(
        find<QPlainTextEdit>("编辑框7")->toPlainText(),
        QStringLiteral(
            "1、Tavelund能批量复制淘宝上任何宝贝，让广大店主快速开店，每秒钟复制1-5个宝贝，"
            "快速稳定，让您把更多的时间放在如何发展店铺上。\n\n"
            "2、淘宝宝贝复制，完全傻瓜操作，使用极其简便：地址栏中输入被下载宝贝或店铺或分类"
            "的地址，点击“添加到列表”便可以看到效果，点击“开始采集”便可下载完整宝贝信息。\n\n"
            "3、可以复制任意淘宝店铺宝贝，数据准确。支持多种复制方式 1：单个采集 2：按列表采集"
            " 3：按店铺采集。"));
}

// The headers are hidden but keep their titles, which can still be read from the tab control.
TEST_F(MainWindowTest, HidesThePageHeadersAndStartsOnTheStartPage) {
    auto* pages = find<QTabWidget>("高级选择夹1");
    EXPECT_FALSE(pages->tabBar()->isVisible());
    ASSERT_EQ(pages->count(), 4);
    const char* titles[] = {"开始", "采集", "配置", "帮助"};
    for (int page = 0; page < 4; ++page) {
        EXPECT_EQ(pages->tabText(page), QString::fromUtf8(titles[page]));
    }
    EXPECT_EQ(pages->currentIndex(), 0);
    // Button 1 belongs to page 0.
    EXPECT_EQ(testing::selectedButton(window->navigationBar()), 1);
    EXPECT_EQ(banner(), bannerPicture(0));
    EXPECT_EQ(modeCaption(), QString());
}

// The rows run one after another in the same window, so each must name another button than the row
// before: a click on the selected one is not reported. Going from 5 to 6 also shows that the
// caption of the settings page is cleared again.
TEST_F(MainWindowTest, NavigationSwitchesPageBannerAndCaption) {
    struct Case {
        int button;
        int page;
        int banner;
        QString caption;
    };
    const Case cases[] = {
        {5, 2, 4, QStringLiteral("可以对采集的一些信息进行设置")},
        {6, 3, 5, QString()},
        {1, 0, 0, QString()},
        {6, 3, 5, QString()},
    };
    for (const Case& c : cases) {
        clickNavigation(c.button);
        EXPECT_EQ(pages()->currentIndex(), c.page) << c.button;
        EXPECT_EQ(banner(), bannerPicture(c.banner)) << c.button;
        EXPECT_EQ(modeCaption(), c.caption) << c.button;
    }
}

TEST_F(MainWindowTest, ClicksOnTheSelectedButtonOrBetweenButtonsDoNothing) {
    clickNavigation(5);
    // Moves the page without the bar, which stays on button 5. If the next click reached the
    // handler, the settings page would come back and give it away.
    pages()->setCurrentIndex(MainWindow::HelpTab);
    clickNavigation(5);  // already selected: the handler is not called
    EXPECT_EQ(pages()->currentIndex(), MainWindow::HelpTab);
    // Buttons are 65 wide and start every 70 from x = 5: button 5 ends at 350 and button 6 starts
    // at 355, so 352 hits neither. Button 7 ends at 490.
    clickBarAt(352);  // the separator's gap between buttons 5 and 6
    clickBarAt(600);  // beyond the last button
    EXPECT_EQ(pages()->currentIndex(), MainWindow::HelpTab);
    EXPECT_EQ(testing::selectedButton(window->navigationBar()), 5);
}

// The tab control would switch its pages by Ctrl+Tab behind the bar's back; the key moves
// through the bar instead, wherever the focus is on the page.
TEST_F(MainWindowTest, CtrlTabMovesThroughTheBarSoBarAndPageAgree) {
    // Right after start, before any control has the focus.
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    QTest::keyClick(window.get(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(testing::selectedButton(window->navigationBar()), 2);
    // Qt reports Tab with Shift held as Key_Backtab, so going back needs this key together with
    // both modifiers.
    QTest::keyClick(window.get(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(testing::selectedButton(window->navigationBar()), 1);

    struct Case {
        // The control that gets the key; it lies on the page that the row before has left current.
        const char* focus;
        Qt::Key key;
        int button;
        int page;
        // nullptr leaves the caption unchecked, while "" demands an empty one.
        const char* caption;
    };
    const Qt::Key tab = Qt::Key_Tab, back = Qt::Key_Backtab;
    // Each row goes on from the button reached by the one before: 1, 2, 3, 2, 1, then back round
    // to 6, 5, 6 and forward round to 1. Button 7 is left out of the round, so the key alone does
    // not lead to the exit.
    const Case cases[] = {
        {"编辑框7", tab, 2, MainWindow::CollectionTab,
         "【单个模式】 就是指定采集一个点宝贝 输入该宝贝地址即可进行采集 可以添加多个"},
        {"编辑框1", tab, 3, MainWindow::CollectionTab, nullptr},
        {"编辑框2", back, 2, MainWindow::CollectionTab, nullptr},
        {"编辑框3", back, 1, MainWindow::StartTab, ""},
        {"编辑框7", back, 6, MainWindow::HelpTab, ""},
        {"超文本浏览框2", back, 5, MainWindow::SettingsPageTab, "可以对采集的一些信息进行设置"},
        {"编辑框4", tab, 6, MainWindow::HelpTab, ""},
        {"超文本浏览框2", tab, 1, MainWindow::StartTab, ""},
    };
    for (const Case& c : cases) {
        const Qt::KeyboardModifiers modifiers =
            c.key == back ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
        QTest::keyClick(find(c.focus), c.key, modifiers);
        EXPECT_EQ(testing::selectedButton(window->navigationBar()), c.button) << c.focus;
        EXPECT_EQ(pages()->currentIndex(), c.page) << c.focus;
        if (c.caption) {
            EXPECT_EQ(modeCaption(), QString::fromUtf8(c.caption)) << c.focus;
        }
    }

    // From "退出系统" (the exit declined) the key goes on at the first or the last page.
    clickNavigation(7);
    // Forward from 7 leads to 1, and back from 7 leads to 6 below; both times the selection had
    // stayed on 7 after the declined exit.
    QTest::keyClick(find("编辑框7"), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(testing::selectedButton(window->navigationBar()), 1);
    clickNavigation(7);
    QTest::keyClick(find("编辑框7"), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(testing::selectedButton(window->navigationBar()), 6);
    // One question for each of the two clicks on 7, and none from any of the keys pressed in this
    // test.
    EXPECT_EQ(desktop.exitQuestions, 2);
}

// Takes the three answers in turn on the same window: Cancel keeps it open, Yes saves and exits,
// No exits and leaves the file alone.
TEST_F(MainWindowTest, UnsavedSettingsAreAskedAboutAtExit) {
    int exits = 0;
    // The handler only counts, so the window lives on and can be asked to exit several times.
    window->setExitHandler([&exits] { ++exits; });
    // The plain exit question is agreed to throughout, which leaves the outcome to the question
    // about unsaved changes.
    desktop.exitAnswer = true;
    find<QComboBox>("组合框1")->setCurrentIndex(0);  // a failure mode, so the page can be saved
    auto* percent = find<QLineEdit>("编辑框4");
    percent->setText(QStringLiteral("120"));

    desktop.answers = {Desktop::Answer::Cancel};
    clickNavigation(7);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(pages()->currentIndex(), MainWindow::SettingsPageTab);  // where the changes are
    // Ends the test if no question came, since the next line reads the first one.
    ASSERT_EQ(desktop.questions.size(), 1u);
    EXPECT_EQ(desktop.questions[0].text,
              "配置页上的修改还没有保存。\n选“是”保存后退出；选“否”不保存，直接退出；选“取消”回到配"
              "置页。");

    desktop.answers = {Desktop::Answer::Yes};
    clickNavigation(7);
    EXPECT_EQ(exits, 1);
    // A new IniFile reads the value back from the file, not from the page. A missing entry becomes
    // "" and fails the comparison.
    EXPECT_EQ(IniFile(settingsFilePath(dir.path())).read("PR_INFO", "price").valueOr(""), "120");

    // Saved: no question; changed again and dropped: the exit goes on without writing.
    clickNavigation(7);
    // Still the two questions from before, though this click led to an exit as well.
    EXPECT_EQ(desktop.questions.size(), 2u);
    EXPECT_EQ(exits, 2);
    percent->setText(QStringLiteral("130"));
    desktop.answers = {Desktop::Answer::No};
    clickNavigation(7);
    EXPECT_EQ(exits, 3);
    // The page held 130 when it was dropped; the file keeps the 120 saved earlier.
    EXPECT_EQ(IniFile(settingsFilePath(dir.path())).read("PR_INFO", "price").valueOr(""), "120");
}

// Return adds the address, Delete removes the selected row and Tab stays within the page.
TEST_F(MainWindowTest, KeysOfTheCollectionPageAddDeleteAndGoRound) {
    clickNavigation(2);
    auto* box = find<QLineEdit>("编辑框1");
    box->setFocus();
    box->setText(QStringLiteral("不是地址"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(box->text().isEmpty());  // taken by "添加到列表"
    // The box is emptied at once even for text that is no address; the message about it may reach
    // the log later.
    ASSERT_TRUE(
        testing::waitForGui([&] { return logText().contains(QStringLiteral("不是地址")); }));

    items.append({"a", "1", "http://s.localhost/1", "1"});
    items.append({"b", "1", "http://s.localhost/2", "2"});
    auto* list = find<QTreeView>("超级列表框1");
    // Rows can only be selected once the model has taken over both items.
    ASSERT_TRUE(testing::waitForGui([&] { return list->model()->rowCount() == 2; }));
    list->setFocus();
    list->selectionModel()->select(list->model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(list, Qt::Key_Delete);
    // The row of item "1" was selected, so item "2" has moved up to row 0.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.row(0).itemId, "2");

    // Tab from the log's tab goes round to the address box, not away from the page.
    QWidget* logTabs = find<QTabWidget>("选择夹1")->tabBar();
    logTabs->setFocus();
    ASSERT_TRUE(logTabs->hasFocus());
    // Other controls may take the focus on the way, so up to three presses are allowed; the limit
    // also ends the loop when the box is never reached.
    for (int presses = 0; presses < 3 && !box->hasFocus(); ++presses) {
        // Sent to whichever control has the focus now, as it moves with each press.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_TRUE(box->hasFocus()) << QApplication::focusWidget()->objectName().toStdString();
}

// Button 5 is clicked first because its page and caption differ from those at the start, so a
// declined exit that reset them would show.
TEST_F(MainWindowTest, ExitAsksAgainOnEveryClickAfterADeclinedQuestion) {
    int exits = 0;
    window->setExitHandler([&exits] { ++exits; });
    clickNavigation(5);
    clickNavigation(7);
    EXPECT_EQ(desktop.exitQuestions, 1);
    // Declined: page and banner stay, and the next click asks again.
    EXPECT_EQ(pages()->currentIndex(), MainWindow::SettingsPageTab);
    EXPECT_EQ(modeCaption(), QStringLiteral("可以对采集的一些信息进行设置"));
    // A second click on any other selected button would be ignored; this one has to count, or a
    // declined exit could not be asked for again directly.
    clickNavigation(7);
    EXPECT_EQ(desktop.exitQuestions, 2);
    EXPECT_EQ(exits, 0);

    desktop.exitAnswer = true;
    clickNavigation(7);
    EXPECT_EQ(desktop.exitQuestions, 3);
    // The two declined clicks never reached the handler, so only the agreed one is counted.
    EXPECT_EQ(exits, 1);
}

}  // namespace
}  // namespace tavelund
