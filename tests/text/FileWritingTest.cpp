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
    std::string bytes;
    ASSERT_TRUE(readWholeFile(path, bytes));
    EXPECT_EQ(bytes, "new");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(FileWritingTest, AFailedWriteLeavesTheOldFileWholeAndSaysWhy) {
    testing::TempDir dir;
    const auto path = dir.path() / "a.txt";
    ASSERT_TRUE(writeFileAtomically(path, "old"));
    // A folder in the target's place cannot be renamed over, whoever runs the test.
    const auto blocked = dir.path() / "blocked";
    std::filesystem::create_directories(blocked / "inside");
    std::string reason;
    EXPECT_FALSE(writeFileAtomically(blocked, "new", &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(FileWritingTest, AMissingFolderIsAFailure) {
    testing::TempDir dir;
    std::string reason;
    EXPECT_FALSE(writeFileAtomically(dir.path() / "gone" / "a.txt", "x", &reason));
    EXPECT_FALSE(reason.empty());
    std::string bytes;
    EXPECT_FALSE(readWholeFile(dir.path() / "gone" / "a.txt", bytes));
}

}  // namespace
}  // namespace tavelund
