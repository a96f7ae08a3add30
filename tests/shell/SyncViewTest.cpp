// "同步店铺" through the window against the sandbox's shop that changes between two collections
// (edited.localhost): the shop collected once, changed, synced; the sync view lists exactly what
// changed, "导出新宝贝" exports exactly the new items, and "店铺历史" lists the shop.

#include <QAction>
#include <QDir>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "FakeDesktop.h"
#include "WindowFixture.h"
#include "settings/IniFile.h"
#include "settings/SettingsFile.h"
#include "shell/CompletionWindow.h"
#include "shell/ItemListModel.h"
#include "shell/ShopHistoryView.h"
#include "shell/StartUp.h"
#include "shell/SyncView.h"
#include "support/SandboxProcess.h"
#include "support/TempDir.h"

namespace tavelund {
namespace {

namespace fs = std::filesystem;
using testing::findControl;
using testing::waitForGui;

// The texts of one column of a table, as a set.
std::set<QString> column(const QTableWidget& table, int number) {
    // A set drops the row order and any repeated text, so the result does not depend on how the
    // table is sorted. Every row needs an item in this column, as item() gives null for a cell
    // that was never filled.
    std::set<QString> texts;
    for (int row = 0; row < table.rowCount(); ++row) {
        texts.insert(table.item(row, number)->text());
    }
    return texts;
}

// The sync view's tables carry the item id in their first column.
std::set<QString> idsOf(const QTableWidget& table) {
    return column(table, 0);
}

// Where the screenshots of the window tests go: TAVELUND_SCREENSHOTS, or the build's folder.
QString screenshotFolder() {
    QString folder = QString::fromLocal8Bit(qgetenv("TAVELUND_SCREENSHOTS"));
    if (folder.isEmpty()) {
        folder = QStringLiteral(TAVELUND_SCREENSHOT_FOLDER);
    }
    // mkpath also creates missing parents and succeeds when the folder already exists, so repeated
    // runs can share one folder.
    QDir().mkpath(folder);
    return folder;
}

// Runs the program against a sandbox process of its own, because the test changes the shop on the
// server. SetUp writes the settings, starts the program and opens the collection page, so a test
// begins with its controls at hand.
class SyncViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Puts the user's data into the temporary folder, where no data from an earlier run can be
        // found.
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((dir.path() / "data").string()));
        const IniFile ini(settingsFilePath(dir.path()));
        fs::create_directories(ini.path().parent_path());
        const std::string port = std::to_string(sandbox.port());
        // The gateway and the credential document are given as full addresses, the item and mall
        // hosts as host and port only. All four lead to the sandbox, so collecting never leaves
        // the machine.
        ASSERT_TRUE(ini.write("SERVICE", "gateway", sandbox.url("gw", "/router/rest")));
        ASSERT_TRUE(ini.write("SERVICE", "config", sandbox.url("config", "/zandle_api/")));
        ASSERT_TRUE(ini.write("SERVICE", "item_host", "item.localhost:" + port));
        ASSERT_TRUE(ini.write("SERVICE", "mall_host", "detail.localhost:" + port));
        // Made once the settings are there: it reads them as it is made.
        startUp = std::make_unique<StartUp>(programFolders(dir.path()), desktop);
        startUp->run();
        window = testing::topLevel<MainWindow>();
        ASSERT_NE(window, nullptr);
        testing::clickNavigation(*window, 4);  // "店铺采集"
    }

    // Looked up by object name at every call, so no pointer to a control is kept between steps.
    QWidget* control(const char* name) const { return findControl(*window, name); }
    QLineEdit* addressBox() const { return qobject_cast<QLineEdit*>(control("编辑框1")); }
    // Changes the shop on the server; the program learns of it only through its next collection or
    // sync. A failed ASSERT leaves just this helper, and the test itself goes on.
    void edit(const std::string& query) const {
        ASSERT_EQ(sandbox.control("/shop-edit?" + query), "ok") << query;
    }
    // Fires the action found below the button 同步 directly, without opening a menu whose own event
    // loop would hold up the test.
    void trigger(const char* action) const {
        auto* found = control("同步")->findChild<QAction*>(QString::fromUtf8(action));
        ASSERT_NE(found, nullptr) << action;
        found->trigger();
    }
    // The ids of the item list as the window shows it.
    std::set<QString> listed() const {
        // Read from the model, so rows scrolled out of sight count as well. The id is in the last
        // column, whatever the number of columns before it.
        const QAbstractItemModel* model = qobject_cast<QTreeView*>(control("超级列表框1"))->model();
        std::set<QString> ids;
        for (int row = 0; row < model->rowCount(); ++row) {
            ids.insert(model->index(row, model->columnCount() - 1).data().toString());
        }
        return ids;
    }
    QString shop() const { return QString::fromStdString(sandbox.url("edited", "/search.htm")); }
    // Streamed into failed waits: a box that the program showed instead of the awaited window
    // explains the failure.
    std::string messages() const {
        std::string all;
        for (const auto& message : desktop.messages) {
            all += message.text + "\n";
        }
        return all;
    }

    // Members are destroyed in reverse order, so the program goes first, then the desktop and the
    // folder it was given, and last the server it talks to.
    testing::SandboxProcess sandbox;
    testing::TempDir dir;
    testing::FakeDesktop desktop;
    std::unique_ptr<StartUp> startUp;
    MainWindow* window = nullptr;
};

TEST_F(SyncViewTest, ListsWhatChangedExportsTheNewItemsAndKeepsTheShopInTheHistory) {
    // The shop as first copied: 15000101 to 15000104, recorded by the collection.
    QTest::mouseClick(addressBox(), Qt::LeftButton);
    QTest::keyClicks(addressBox(), shop());
    QTest::mouseClick(control("添加到列表"), Qt::LeftButton);
    // The shop may change only after the first collection has finished, as that is the state the
    // sync compares with.
    ASSERT_TRUE(waitForGui([&] {
        return testing::logText(*window).contains(QStringLiteral("宝贝下载完成 【共提取了："));
    })) << testing::logText(*window).toStdString();

    // The edits touch 15000101, 15000102 and two new ids. 15000103 and 15000104 stay as they were,
    // and the exact sets below show that they are in none of the three tables.
    edit("add=2");  // 15000105 and 15000106
    edit("item=15000101&delist=1");
    edit("item=15000102&price=99.50");
    addressBox()->setText(shop());
    trigger("同步店铺");
    // The view appears once the sync has collected the shop again, so its presence is the sign
    // that the comparison is done.
    ASSERT_TRUE(waitForGui([] { return testing::topLevel<SyncView>() != nullptr; })) << messages();
    SyncView& view = *testing::topLevel<SyncView>();
    const auto table = [&view](const char* name) { return findControl<QTableWidget>(view, name); };
    EXPECT_EQ(idsOf(*table("新宝贝")), (std::set<QString>{"15000105", "15000106"}));
    EXPECT_EQ(idsOf(*table("已下架")), (std::set<QString>{"15000101"}));
    EXPECT_EQ(idsOf(*table("有变化")), (std::set<QString>{"15000102"}));
    // Column 4 of the changed items carries the price after the edit.
    EXPECT_EQ(column(*table("有变化"), 4), (std::set<QString>{"99.50"}));
    EXPECT_TRUE(table("新宝贝")->isSortingEnabled());
    const QString summary = findControl<QLabel>(view, "同步摘要")->text();
    EXPECT_TRUE(summary.contains(QStringLiteral("新宝贝 2 个，已下架 1 个")))
        << summary.toStdString();
    view.resize(760, 560);
    const QString picture = QDir(screenshotFolder()).filePath(QStringLiteral("sync-view.png"));
    EXPECT_TRUE(view.grab().save(picture)) << picture.toStdString();
    std::printf("screenshot: %s\n", qPrintable(QDir(picture).absolutePath()));

    // The file name has to be waiting before the export is clicked, because the program asks the
    // desktop for it.
    desktop.fileAnswers = {QString::fromStdString((dir.path() / "新宝贝.csv").string())};
    QTest::mouseClick(control("添加到列表2"), Qt::LeftButton);
    QTest::mouseClick(findControl(view, "导出新宝贝"), Qt::LeftButton);
    // Checked without a wait: the click itself fills the list, and with the new items alone, not
    // with the whole shop.
    EXPECT_EQ(listed(), (std::set<QString>{"15000105", "15000106"}));
    ASSERT_TRUE(waitForGui([] { return testing::topLevel<CompletionWindow>() != nullptr; }))
        << messages();
    testing::topLevel<CompletionWindow>()->close();
    view.close();

    // Exported: the collection is in the history, so the shop shows what it holds now.
    trigger("店铺历史");
    ASSERT_TRUE(waitForGui([] { return testing::topLevel<ShopHistoryView>() != nullptr; }))
        << messages();
    auto* shops = findControl<QTableWidget>(*testing::topLevel<ShopHistoryView>(), "店铺列表");
    ASSERT_EQ(shops->rowCount(), 1);
    // The shop is kept under the root of its host, not under the /search.htm address that was
    // typed.
    EXPECT_EQ(shops->item(0, 0)->text(), QString::fromStdString(sandbox.url("edited", "/")));
    // Four items at first, two added and one delisted: 4 + 2 - 1 = 5.
    EXPECT_EQ(shops->item(0, 3)->text(), QStringLiteral("5"));
}

}  // namespace
}  // namespace tavelund
