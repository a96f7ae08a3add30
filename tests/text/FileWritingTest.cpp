/*
 * Exercises whole-file writing and reading and the check for a writable folder against real files,
 * each test in a TempDir of its own. Success is judged by the content and by the number of entries
 * left in the folder, so a stray helper file fails the test too. Failures are judged by the exact
 * reason text, which makes that wording part of what callers can rely on.
 */
#include "text/FileWriting.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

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
    // The count takes in every entry of the folder: a.txt alone may be there after two writes.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(FileWritingTest, AFailedWriteLeavesTheOldFileWholeAndSaysWhy) {
    testing::TempDir dir;
    const auto path = dir.path() / "a.txt";
    ASSERT_TRUE(writeFileAtomically(path, "old"));
    // A folder in the target's place cannot be renamed over, whoever runs the test.
    const auto blocked = dir.path() / "blocked";
    // The inner folder keeps the target from being empty, and its survival shows below that
    // nothing was cleared away to make room.
    std::filesystem::create_directories(blocked / "inside");
    const Status written = writeFileAtomically(blocked, "new");
    EXPECT_FALSE(written);
    // In words a seller reads, not the system's English.
    EXPECT_EQ(written.reason(), "这个名字已经是一个文件夹");
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
    // The two entries are a.txt and the blocked folder; the failed write has left nothing beside
    // them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(FileWritingTest, AMissingFolderIsAFailure) {
    testing::TempDir dir;
    const Status written = writeFileAtomically(dir.path() / "gone" / "a.txt", "x");
    EXPECT_FALSE(written);
    EXPECT_EQ(written.reason(), "文件或文件夹不存在");
    const Result<std::string> read = readWholeFile(dir.path() / "gone" / "a.txt");
    EXPECT_FALSE(read);
    EXPECT_FALSE(read.reason().empty());
}

TEST(FileWritingTest, AFolderIsWritableWhenAFileCanBeMadeInItOrWhereItWouldBeMade) {
    testing::TempDir dir;
    EXPECT_TRUE(checkWritableFolder(dir.path()));
    EXPECT_TRUE(checkWritableFolder(dir.path() / "not" / "yet"));
    // The check answers for a path that does not exist yet without creating any part of it.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "not"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0);

    std::ofstream(dir.path() / "file") << "x";
    // A regular file stands in the middle of this path, so no folder could ever be made below it.
    const Status underAFile = checkWritableFolder(dir.path() / "file" / "package");
    EXPECT_FALSE(underAFile);
    EXPECT_EQ(underAFile.reason(), "路径中有一段不是文件夹");

    // Permissions bind everyone but the superuser.
    if (geteuid() != 0) {
        std::filesystem::create_directory(dir.path() / "locked");
        // Read and execute without write: the folder can be entered and listed, but nothing can be
        // created in it.
        std::filesystem::permissions(dir.path() / "locked", std::filesystem::perms::owner_read |
                                                                std::filesystem::perms::owner_exec);
        const Status locked = checkWritableFolder(dir.path() / "locked" / "package");
        EXPECT_EQ(locked.reason(), "没有权限");
        // TempDir restores rights on its top folder only, so this subfolder gets its own back
        // here.
        std::filesystem::permissions(dir.path() / "locked", std::filesystem::perms::owner_all);
    }
}

}  // namespace
}  // namespace tavelund
