/*
 * Feeds the recorder the events of a collection and of exports, then reads the SQLite history back
 * through HistoryDatabase to see what was kept. A line counts only if its package file exists when
 * the export ends, and a history that cannot be opened costs one log line.
 */
#include "shell/ShopHistoryRecorder.h"

#include <gtest/gtest.h>

#include "support/RecordingLog.h"
#include "support/TempDir.h"
#include "text/FileWriting.h"

namespace tavelund {
namespace {

TEST(ShopHistoryRecorderTest, RecordsCollectionsAndTheLinesOfAPackageWritten) {
    testing::TempDir dir;
    const std::filesystem::path file = dir.path() / "history.sqlite";
    testing::RecordingLog log;
    {
        // The inner scope destroys the recorder before the same file is opened for reading.
        ShopHistoryRecorder recorder(file, log);
        recorder.collectionEnded({"http://shop/", "shop", {{"t", "1", "u", "7"}}});
        // A job whose package was not written records nothing; the next job starts afresh.
        recorder.exportStarting(dir.path() / "lost.csv");
        recorder.lineExported({"7", "t", "1", "1", "", "", "d", "p"});
        recorder.exportEnded();
        recorder.exportStarting(dir.path() / "made.csv");
        // The package has to be written between the start and the end of its export; "lost.csv"
        // never is.
        ASSERT_TRUE(writeFileAtomically(dir.path() / "made.csv", "header"));
        recorder.lineExported({"7", "t", "2", "1", "", "", "d", "p"});
        recorder.exportEnded();
    }
    EXPECT_TRUE(log.lines().empty());
    Result<HistoryDatabase> history = HistoryDatabase::open(file);
    ASSERT_TRUE(history) << history.reason();
    const auto shop = history->shop("http://shop/");
    // Two checks: that the query worked, and that it found a shop.
    ASSERT_TRUE(shop && *shop);
    EXPECT_EQ((*shop)->itemCount, 1);
    const auto lines = history->lastExportedLines({"7"});
    ASSERT_TRUE(lines);
    // Item 7 was exported at price 1 to the lost package and at 2 to the written one, so 2 shows
    // that the first line was dropped.
    EXPECT_EQ(lines->at("7").price, "2");
}

TEST(ShopHistoryRecorderTest, AHistoryThatCannotBeOpenedIsOneLogLineAndNothingElse) {
    testing::TempDir dir;
    const std::filesystem::path file = dir.path() / "history.sqlite";
    // A file of 1024 "x" bytes has no SQLite header, so it cannot be opened as a database.
    ASSERT_TRUE(writeFileAtomically(file, std::string(1024, 'x')));
    testing::RecordingLog log;
    ShopHistoryRecorder recorder(file, log);
    recorder.collectionEnded({"http://shop/", "shop", {{"t", "1", "u", "7"}}});
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_TRUE(log.messages()[0].starts_with(" 店铺历史没有记录：the shop history "))
        << log.messages()[0];
    // The unusable file is left byte for byte as it was, neither replaced nor emptied.
    EXPECT_EQ(readWholeFile(file).valueOr({}), std::string(1024, 'x'));
}

}  // namespace
}  // namespace tavelund
