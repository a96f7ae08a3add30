#include "shell/KeptSession.h"

#include <QLineEdit>

#include <gmock/gmock.h>

#include "WindowFixture.h"
#include "export/ExportJournal.h"
#include "lists/ItemListFile.h"
#include "shell/CollectionPage.h"
#include "support/FileText.h"
#include "support/Gbk.h"
#include "text/FileWriting.h"

namespace tavelund {
namespace {

using testing::FakeDesktop;
using testing::gbk;
using testing::waitForGui;
using testing::WindowFixture;

class KeptSessionTest : public WindowFixture {
protected:
    std::vector<ItemListRow> keptRows() const {
        return ItemListFile::load(keptFolder() / "list.txt").valueOr({});
    }
    QString pathBox() const { return find<QLineEdit>("编辑框3")->text(); }
    QString under(const char* name) const {
        return QString::fromStdString((dir.path() / name).string());
    }
};

// A crash or a restart loses neither the list nor the save path.
TEST_F(KeptSessionTest, TheListAndTheSavePathAreKeptAsTheyChangeAndComeBackAtStart) {
    items.append({gbk("连衣裙"), "9.90", "http://s.localhost/1", "1"});
    items.append({gbk("凉鞋"), "", "http://s.localhost/2", "2"});
    window->collectionPage().setSavePath(under("pkg.csv"));
    ASSERT_TRUE(waitForGui([this] { return keptRows() == items.rows(); }));
    EXPECT_EQ(testing::fileText(keptFolder() / "savepath.txt"), (dir.path() / "pkg.csv").string());

    // The next run starts with an empty list and a path of its own, as the start-up gives them.
    const std::vector<ItemListRow> rows = items.rows();
    window.reset();
    items.clear();
    openWindow();
    EXPECT_EQ(items.rows(), rows);
    EXPECT_EQ(pathBox(), under("pkg.csv"));  // what the next job takes its package from
    EXPECT_THAT(desktop.questions, ::testing::IsEmpty());  // no export was interrupted

    items.clear();
    ASSERT_TRUE(waitForGui([this] { return keptRows().empty(); }));
}

TEST_F(KeptSessionTest, AnInterruptedExportOfTheKeptListIsOfferedToContinue) {
    for (const char* id : {"1", "2"}) {
        items.append({gbk("宝贝") + id, "", std::string("http://item.localhost/") + id, id});
    }
    window->collectionPage().setSavePath(under("pkg.csv"));
    ASSERT_TRUE(waitForGui([this] { return keptRows().size() == 2; }));
    window.reset();
    // The earlier run's export finished item 1, then the program was killed.
    JournalContents done;
    done.form.version = 5;
    std::filesystem::create_directories(dir.path() / "pkg");
    ExportJournal journal;
    ASSERT_TRUE(journal.begin(journalPathOf(dir.path() / "pkg.csv"), done));
    ASSERT_TRUE(journal.recordItem({"1", "\"1\"\r\n"}));
    journal.close();

    items.clear();
    desktop.answers = {Desktop::Answer::Yes};
    openWindow();
    ASSERT_TRUE(waitForGui([this] { return !desktop.questions.empty(); }));
    EXPECT_THAT(desktop.questions[0].text, ::testing::HasSubstr("2 个宝贝"));
    EXPECT_THAT(desktop.questions[0].text, ::testing::HasSubstr((dir.path() / "pkg.csv").string()));
    ASSERT_TRUE(waitForGui([this] {
        return logText().contains(
            QStringLiteral("继续上次没有完成的导出：已完成 1 个宝贝，还要下载 1 个"));
    })) << logText().toStdString();
}

}  // namespace
}  // namespace tavelund
