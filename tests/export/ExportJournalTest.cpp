/*
 * Checks the export journal by writing one to a temporary folder and reading it back. begin()
 * starts the file with the items and pictures carried on, recordItem() and recordPicture() append
 * to it, and read() must give back both parts in the order they were written. Other tests cut the
 * file inside its last record, make the sync fail, and read text that is no journal. The tests
 * share no state but the constant items.
 */
#include "export/ExportJournal.h"

#include <gmock/gmock.h>

#include <cerrno>

#include "support/FileText.h"
#include "support/TempDir.h"
#include "text/FileWriting.h"

namespace tavelund {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Lines hold what a record's own framing uses: line ends, digits and spaces, and GBK bytes.
const std::vector<JournalItem> kItems = {
    {"520000444785", "\"a\",1,\"L 3 5\nP 2\n\"\r\n"},
    {"7", "\"\xb1\xa6\xb1\xb4\",\r\n\0,"s},
    {"", "\r\n"},
};

JournalContents journalOf(int version, std::vector<JournalItem> items,
                          std::vector<fs::path> pictures) {
    JournalContents contents;
    contents.form.version = version;
    contents.items = std::move(items);
    contents.pictures = std::move(pictures);
    return contents;
}

TEST(ExportJournalTest, ReadsBackWhatTheJobRecordedAfterWhatItCarriedOn) {
    testing::TempDir dir;
    const fs::path path = journalPathOf(dir.path() / "宝贝包.csv");
    EXPECT_EQ(path, dir.path() / "宝贝包.csv.journal");
    {
        ExportJournal journal;
        ASSERT_TRUE(journal.begin(path, journalOf(4, {kItems[0]}, {"宝贝包/a.tbi"})));
        ASSERT_TRUE(journal.recordPicture("宝贝包/b c.tbi"));
        ASSERT_TRUE(journal.recordItem(kItems[1]));
        ASSERT_TRUE(journal.recordItem(kItems[2]));
        // The list covers the picture given to begin() as well as the one recorded later, in that
        // order. The space in the second name must not end it early.
        EXPECT_EQ(journal.pictures(), (std::vector<fs::path>{"宝贝包/a.tbi", "宝贝包/b c.tbi"}));
        journal.close();
    }
    const Result<JournalContents> read = ExportJournal::read(path);
    ASSERT_TRUE(read) << read.reason();
    EXPECT_EQ(read->form.version, 4);
    EXPECT_EQ(read->items, kItems);
    EXPECT_EQ(read->pictures, (std::vector<fs::path>{"宝贝包/a.tbi", "宝贝包/b c.tbi"}));

    // A new beginning replaces the journal.
    ExportJournal journal;
    ASSERT_TRUE(journal.begin(path, journalOf(5, {}, {})));
    journal.discard();
    EXPECT_FALSE(fs::exists(path));
}

// A crash can cut the file anywhere: every whole record before the cut is read, the cut one is
// not, whatever bytes it stopped at.
TEST(ExportJournalTest, ARecordCutShortAtAnyByteIsLeftOut) {
    testing::TempDir dir;
    const fs::path path = dir.path() / "p.csv.journal";
    std::string whole;
    std::string withLast;
    {
        ExportJournal journal;
        ASSERT_TRUE(journal.begin(path, journalOf(5, {kItems[0]}, {})));
        ASSERT_TRUE(journal.recordPicture("p/x.tbi"));
        // The file is read while the journal is still open, so a record has to be in the file by
        // the time its call returns. The two snapshots differ by just the item recorded between
        // them.
        whole = testing::fileText(path);
        ASSERT_TRUE(journal.recordItem(kItems[1]));
        withLast = testing::fileText(path);
    }
    ASSERT_TRUE(withLast.starts_with(whole));
    // The first cut drops the last record entirely, the last one drops a single byte. Each must
    // read as success with the earlier item and picture, not as a failure.
    for (std::size_t cut = whole.size(); cut < withLast.size(); ++cut) {
        ASSERT_TRUE(writeFileAtomically(path, withLast.substr(0, cut)));
        const Result<JournalContents> read = ExportJournal::read(path);
        ASSERT_TRUE(read) << cut;
        EXPECT_EQ(read->items, std::vector<JournalItem>{kItems[0]}) << cut;
        EXPECT_EQ(read->pictures, std::vector<fs::path>{"p/x.tbi"}) << cut;
    }
}

// A sync that fails is not forgotten: the items it was to take to disk are not counted as
// synced at the end, and an item recorded after it fails.
TEST(ExportJournalTest, AFailedSyncIsToldAtTheEndAndFailsTheItemsAfterIt) {
    testing::TempDir dir;
    // This sync fails on every call, yet begin() and the first recordItem() still succeed: the
    // failure comes out at endItems().
    ExportJournal journal([](int) {
        errno = EIO;
        return -1;
    });
    ASSERT_TRUE(journal.begin(dir.path() / "p.csv.journal", journalOf(5, {kItems[0]}, {})));
    ASSERT_TRUE(journal.recordItem(kItems[1]));
    const JournalEnd end = journal.endItems();
    EXPECT_EQ(end.syncedItems, 0u);
    EXPECT_THAT(end.syncStatus.reason(),
                ::testing::StartsWith("the export journal could not be synced: "));
    // The later item gets the same reason as the end did, so the first failure is kept and not
    // replaced.
    EXPECT_EQ(journal.recordItem(kItems[2]).reason(), end.syncStatus.reason());

    ExportJournal working;
    ASSERT_TRUE(working.begin(dir.path() / "q.csv.journal", journalOf(5, {}, {})));
    ASSERT_TRUE(working.recordItem(kItems[1]));
    ASSERT_TRUE(working.recordItem(kItems[2]));
    const JournalEnd whole = working.endItems();
    EXPECT_TRUE(whole.syncStatus);
    EXPECT_EQ(whole.syncedItems, 2u);
}

TEST(ExportJournalTest, WhatIsNoJournalIsAFailure) {
    testing::TempDir dir;
    const fs::path path = dir.path() / "p.csv.journal";
    EXPECT_FALSE(ExportJournal::read(path));  // missing
    for (const char* text :
         {"", "宝贝名称,宝贝类目\r\n", "tavelund-journal 1 \n", "tavelund-journal 1 x\n"}) {
        // The last two texts share the opening words and have nothing, or a letter, after them.
        ASSERT_TRUE(writeFileAtomically(path, text));
        EXPECT_FALSE(ExportJournal::read(path)) << text;
    }
    // A journal that was never begun has no file to append to, so recording reports a failure.
    ExportJournal closed;
    EXPECT_FALSE(closed.recordItem(kItems[0]));
}

}  // namespace
}  // namespace tavelund
