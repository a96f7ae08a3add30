#include "text/FileWriting.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace tavelund {
namespace {

TEST(FileWritingTest, ReplacesTheFileInOnePiece) {
    testing::TempDir dir;
    const auto path = dir.path() / "a.txt";
    ASSERT_TRUE(writeFileAtomically(path, "old"));
    ASSERT_TRUE(writeFileAtomically(path, "new"));
    const Result<std::string> bytes = readWholeFile(path);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, "new");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(FileWritingTest, AFailedWriteLeavesTheOldFileWholeAndSaysWhy) {
    testing::TempDir dir;
    const auto path = dir.path() / "a.txt";
    ASSERT_TRUE(writeFileAtomically(path, "old"));
    // A folder in the target's place cannot be renamed over, whoever runs the test.
    const auto blocked = dir.path() / "blocked";
    std::filesystem::create_directories(blocked / "inside");
    const Status written = writeFileAtomically(blocked, "new");
    EXPECT_FALSE(written);
    EXPECT_FALSE(written.reason().empty());
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(FileWritingTest, AMissingFolderIsAFailure) {
    testing::TempDir dir;
    const Status written = writeFileAtomically(dir.path() / "gone" / "a.txt", "x");
    EXPECT_FALSE(written);
    EXPECT_FALSE(written.reason().empty());
    const Result<std::string> read = readWholeFile(dir.path() / "gone" / "a.txt");
    EXPECT_FALSE(read);
    EXPECT_FALSE(read.reason().empty());
}

}  // namespace
}  // namespace tavelund
