/*
 * Drives a real SQLite history file in a temporary folder of its own for each test. Collections
 * and exported lines go in through HistoryDatabase and are read back through it, while a second,
 * raw sqlite3 connection plays the other program that locks, alters or inspects the same file. The
 * file does not exist until a test opens the history or writes there itself. The last tests need
 * no database: they cover the lock that admits one sync per shop address, and the choice of the
 * history file's path.
 */
#include "history/HistoryDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>

#include "history/HistoryFile.h"
#include "history/SyncLock.h"
#include "text/Encoding.h"
#include "text/FileWriting.h"

namespace tavelund {
namespace {

namespace fs = std::filesystem;

class HistoryDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep test programs that run at the same time out of
        // each other's folders.
        folder_ = fs::temp_directory_path() /
                  ("history-test-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a run that was killed may have left a folder of this
        // name.
        fs::remove_all(folder_);
        // The data folder is not made here. Tests that open the history first therefore also show
        // that open makes the missing folder; those that write or lock first make it themselves.
        file_ = folder_ / "data" / "history.sqlite";
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Reports a failure with EXPECT, since the ASSERT macros only work in functions that return
    // nothing.
    HistoryDatabase openHistory(int busyMilliseconds = HistoryDatabase::kBusyMilliseconds) {
        Result<HistoryDatabase> history = HistoryDatabase::open(file_, busyMilliseconds);
        EXPECT_TRUE(history) << history.reason();
        return std::move(history).value();
    }

    // Runs fixed SQL on the file through a connection of its own, as another program would.
    void otherConnection(const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    fs::path folder_;
    fs::path file_;
};

// The address is the same in each call, so successive collections count as the same shop and raise
// its collection number instead of adding a shop.
CollectedShop shopOf(std::vector<ItemListRow> rows, bool complete = true, std::int64_t time = 1) {
    return {"http://normal.localhost/search.htm", "shop", std::move(rows), complete, time};
}

TEST_F(HistoryDatabaseTest, CollectionsNumberTheItemsTheyFound) {
    HistoryDatabase history = openHistory();
    // Collection 1, at time 100, finds items 1 and 2. The third row has an empty id, and without
    // an id there is nothing to recognise it by in a later collection.
    ASSERT_TRUE(history.recordCollection(shopOf({{utf8ToGbk("甲"), "10.00", "http://item/1", "1"},
                                                 {utf8ToGbk("乙"), "20.00", "http://item/2", "2"},
                                                 {"无号", "1", "http://item/x", ""}},
                                                true, 100)));
    // Collection 2, at time 200, finds item 1 alone, at a new price. Item 2 stays stored but keeps
    // collection number 1, which is how a missing item is told from a present one.
    ASSERT_TRUE(
        history.recordCollection(shopOf({{"甲", "12.00", "http://item/1", "1"}}, true, 200)));
    const auto shop = history.shop("http://normal.localhost/search.htm");
    ASSERT_TRUE(shop && *shop);
    EXPECT_EQ((*shop)->collection, 2);
    EXPECT_EQ((*shop)->lastCollected, 200);
    // Counts the items of the latest collection, not the stored ones: 1 here, although two are
    // kept.
    EXPECT_EQ((*shop)->itemCount, 1);
    const auto items = history.itemsOf((*shop)->id);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 2u);  // the row without an id is not kept
    // The order of the items is left open, so each is recognised by its id.
    for (const HistoryItem& item : *items) {
        if (item.itemId == "1") {
            EXPECT_EQ(item.price, "12.00");
            // The first sighting stays at 100 while the price and the last sighting move on with
            // collection 2.
            EXPECT_EQ(item.firstSeen, 100);
            EXPECT_EQ(item.lastSeen, 200);
            EXPECT_EQ(item.lastCollection, 2);
        } else {
            EXPECT_EQ(item.title, utf8ToGbk("乙"));
            EXPECT_EQ(item.lastCollection, 1);
        }
    }
    // An incomplete collection refreshes what it found and starts no new number.
    ASSERT_TRUE(history.recordCollection(shopOf({{"乙", "20.00", "http://item/2", "2"}}, false)));
    // The shop is asked for again because the one above was read before this collection. The
    // number stays 2: had it risen to 3, item 1 would look gone merely because a page was missed.
    EXPECT_EQ((*history.shop("http://normal.localhost/search.htm"))->collection, 2);
}

TEST_F(HistoryDatabaseTest, ListsItsShopsTheLastCollectedFirst) {
    HistoryDatabase history = openHistory();
    ASSERT_TRUE(history.recordCollection(shopOf({{"a", "1", "http://item/1", "1"}}, true, 100)));
    // The shop recorded second has the later time, 300 against 100, so the expected order is the
    // reverse of the order of insertion.
    ASSERT_TRUE(history.recordCollection(
        {"http://other.localhost/", "shop", {{"b", "2", "http://item/2", "2"}}, true, 300}));
    const Result<std::vector<HistoryShop>> shops = history.shops();
    ASSERT_TRUE(shops) << shops.reason();
    ASSERT_EQ(shops->size(), 2u);
    EXPECT_EQ((*shops)[0].address, "http://other.localhost/");
    EXPECT_EQ((*shops)[0].lastCollected, 300);
    EXPECT_EQ((*shops)[1].address, "http://normal.localhost/search.htm");
    EXPECT_EQ((*shops)[1].itemCount, 1);
}

TEST_F(HistoryDatabaseTest, KeepsEachItemsLatestExportedLine) {
    HistoryDatabase history = openHistory();
    const ExportedLine first{"1", "t", "10", "5", "a=10;", "a=5;", "d1", "p1"};
    // The same item with only the price changed, 10 to 11, so the two lines differ in a single
    // field.
    ExportedLine second = first;
    second.price = "11";
    ASSERT_TRUE(history.recordExport(folder_ / "a.csv", 1, {first}));
    ASSERT_TRUE(history.recordExport(folder_ / "b.csv", 2, {second}));
    // Item 2 was never exported. It is simply absent from the result, which is no error.
    const auto lines = history.lastExportedLines({"1", "2"});
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 1u);
    EXPECT_EQ(lines->at("1"), second);
}

TEST_F(HistoryDatabaseTest, AFailedWriteLeavesNothingOfIt) {
    HistoryDatabase history = openHistory();
    // Gives the state that must survive: collection 1 with one item. The history also has to be
    // open by now, as the trigger below needs its items table.
    ASSERT_TRUE(history.recordCollection(shopOf({{"a", "1", "u", "1"}})));
    // A trigger that refuses the second item makes the write fail half-way.
    otherConnection(
        "CREATE TRIGGER refuse BEFORE INSERT ON items WHEN NEW.item_id = '3' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    // Items 1 and 2 pass the trigger and item 3 aborts, so part of the work is already done when
    // the write fails.
    const Status failed = history.recordCollection(
        shopOf({{"a", "1", "u", "1"}, {"b", "2", "u", "2"}, {"c", "3", "u", "3"}}));
    ASSERT_FALSE(failed);
    // The text given to RAISE comes back as SQLite's error message, and the reason must carry it
    // on.
    EXPECT_NE(failed.reason().find("refused"), std::string::npos) << failed.reason();
    const auto shop = history.shop("http://normal.localhost/search.htm");
    // The number and the items belong to one transaction. Without the rollback the number would be
    // 2, or item 2 would be left behind.
    EXPECT_EQ((*shop)->collection, 1);
    EXPECT_EQ(history.itemsOf((*shop)->id)->size(), 1u);
}

TEST_F(HistoryDatabaseTest, ALockedHistoryWaitsAndThenSaysSo) {
    // The write below waits these 200 milliseconds for the lock before it gives up.
    HistoryDatabase history = openHistory(200);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would take none until its first write,
    // and the collection below would go through.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const Status locked = history.recordCollection(shopOf({{"a", "1", "u", "1"}}));
    EXPECT_FALSE(locked);
    EXPECT_NE(locked.reason().find("locked"), std::string::npos) << locked.reason();
    EXPECT_NE(locked.reason().find(file_.string()), std::string::npos);
    // Reading goes on beside a writer (WAL), and the write succeeds once the lock is gone.
    EXPECT_TRUE(history.shop("http://normal.localhost/search.htm"));
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_TRUE(history.recordCollection(shopOf({{"a", "1", "u", "1"}})));
}

TEST_F(HistoryDatabaseTest, AFileThatIsNoHistoryIsNamedAndKept) {
    fs::create_directories(file_.parent_path());
    // Long enough to hold SQLite's file header but without its signature, which SQLite notices on
    // first reading the file, not on opening it.
    const std::string junk(4096, 'x');
    ASSERT_TRUE(writeFileAtomically(file_, junk));
    const Result<HistoryDatabase> history = HistoryDatabase::open(file_);
    ASSERT_FALSE(history);
    EXPECT_NE(history.reason().find(file_.string()), std::string::npos) << history.reason();
    EXPECT_NE(history.reason().find("not a database"), std::string::npos) << history.reason();
    // Compared byte for byte: a refused file must not be replaced or given a schema. A failed read
    // yields an empty string and so fails too.
    EXPECT_EQ(readWholeFile(file_).valueOr({}), junk);
}

TEST_F(HistoryDatabaseTest, MigratesAnEmptyFileAndRefusesANewerSchema) {
    {
        // The inner scope closes this history before the file is opened again.
        HistoryDatabase history = openHistory();
        ASSERT_TRUE(history.recordCollection(shopOf({{"a", "1", "u", "1"}})));
    }
    // Opening again keeps what is there.
    EXPECT_TRUE(*openHistory().shop("http://normal.localhost/search.htm"));
    // SQLite keeps user_version in the file for the application's use; 99 plays a schema later
    // than the one this code knows.
    otherConnection("PRAGMA user_version = 99");
    const Result<HistoryDatabase> newer = HistoryDatabase::open(file_);
    ASSERT_FALSE(newer);
    EXPECT_NE(newer.reason().find("newer version"), std::string::npos) << newer.reason();
}

TEST_F(HistoryDatabaseTest, AFreshFileGetsTheSchemaVersionAndWal) {
    { openHistory(); }
    // Looks at the file through a plain connection, which sets nothing itself and so sees only
    // what was stored.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), HistoryDatabase::kSchemaVersion);
    sqlite3_finalize(statement);
    // WAL is the journal mode that SQLite records in the file, so a new connection reports it
    // without having asked for it.
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

TEST_F(HistoryDatabaseTest, OneSyncOfAShopAtATime) {
    // No history is opened in this test, so the folder for the lock has to be made here.
    fs::create_directories(file_.parent_path());
    // Not const, because the lock is moved out below to release it.
    Result<SyncLock> first = SyncLock::take(file_.parent_path() / "h.sqlite", "http://a/");
    ASSERT_TRUE(first) << first.reason();
    const Result<SyncLock> second = SyncLock::take(file_.parent_path() / "h.sqlite", "http://a/");
    ASSERT_FALSE(second);
    EXPECT_NE(second.reason().find("another sync of http://a/ is running"), std::string::npos)
        << second.reason();
    // The lock goes by shop address, so another shop is free while the first is still held. This
    // temporary gives its lock back at the end of the statement.
    EXPECT_TRUE(SyncLock::take(file_.parent_path() / "h.sqlite", "http://b/"));
    { const SyncLock released = std::move(*first); }
    // Moving the lock into the inner scope handed over its ownership, and the end of that scope
    // released it. Had the moved-from object kept its hold, this would be refused.
    EXPECT_TRUE(SyncLock::take(file_.parent_path() / "h.sqlite", "http://a/"));
}

// The flag decides which folder counts: true puts the file in options under the program's folder,
// false in tavelund under the user's data folder.
TEST(HistoryFileTest, LivesBesideTheSettingsOrInTheDataFolder) {
    EXPECT_EQ(historyFilePath("/opt/t", "/home/u/.local/share", true),
              fs::path("/opt/t/options/history.sqlite"));
    EXPECT_EQ(historyFilePath("/opt/t", "/home/u/.local/share", false),
              fs::path("/home/u/.local/share/tavelund/history.sqlite"));
}

}  // namespace
}  // namespace tavelund
