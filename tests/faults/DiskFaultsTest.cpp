// The files the program writes in one piece (the package, the list, the settings, the
// spreadsheet), written where they cannot be: each write fails, whatever stood at the target
// stays as it was, no temporary file is left, and the user is told why. (A folder without write
// bits would not stop root, who runs CI; a file or folder in the way and a full disk stop anyone.)
// What a killed writer of the same file left beside it goes with the next write.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "export/DataPackage.h"
#include "lists/ItemListFile.h"
#include "lists/SpreadsheetFile.h"
#include "settings/SettingsStore.h"
#include "support/DeadProcess.h"
#include "support/FileSizeLimit.h"
#include "support/FileText.h"
#include "support/Gbk.h"
#include "support/RecordingLog.h"
#include "support/TempDir.h"
#include "text/Encoding.h"
#include "text/FileWriting.h"

namespace tavelund {
namespace {

namespace fs = std::filesystem;
using testing::gbk;

// What a writer told its user; empty when it reported success.
using Writer = std::function<std::string(const fs::path& target)>;

struct NamedWriter {
    const char* name;
    const char* fileName;
    Writer write;
};

// Names the case in test listings instead of the bytes of the object.
void PrintTo(const NamedWriter& writer, std::ostream* out) {
    *out << writer.name;
}

const std::vector<ItemListRow> kRows{
    {gbk("宝贝"), "19.90", "http://item.localhost/item.htm?id=1", "1"}};

std::vector<NamedWriter> writers() {
    return {
        {"package", "package.csv",
         [](const fs::path& target) {
             testing::RecordingLog log;
             DataPackage package(log, "detail.localhost");
             const Status written =
                 package.writeFile("\"" + gbk("宝贝") + "\"\r\n", 5, pathText(target));
             EXPECT_EQ(log.messages().size(), 1u);
             const std::string line = log.messages().empty() ? "" : log.messages().back();
             return written ? std::string() : line;
         }},
        {"list", "list.txt",
         [](const fs::path& target) { return ItemListFile::save(target, kRows).reason(); }},
        {"settings", "options.ini",
         [](const fs::path& target) {
             SettingsStore store(target);
             SettingsPage page;
             page.imageFailureChoice = ImageFailureChoice::Keep;
             const UserMessage message = store.save(page);
             return message.text == gbk("已经保存！") ? std::string() : gbkToUtf8(message.text);
         }},
        {"spreadsheet", "temp.xls",
         [](const fs::path& target) { return SpreadsheetFile::save(target, kRows).reason(); }},
    };
}

// Every file below `folder` with its bytes, for comparing before and after.
std::map<fs::path, std::string> snapshot(const fs::path& folder) {
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        files[entry.path()] = entry.is_regular_file() ? testing::fileText(entry.path()) : "";
    }
    return files;
}

// Checks that the write into `target` failed, told the user something, and changed nothing in
// `dir`.
void expectRefused(const NamedWriter& writer, const fs::path& target, const fs::path& dir) {
    const auto before = snapshot(dir);
    const std::string told = writer.write(target);
    EXPECT_FALSE(told.empty()) << "reported as written";
    EXPECT_EQ(snapshot(dir), before) << "what stood there changed, or a file was left";
}

class DiskFaultsTest : public ::testing::TestWithParam<NamedWriter> {
protected:
    testing::TempDir dir;
};

TEST_P(DiskFaultsTest, AFolderThatIsGoneOrAFileOnTheWay) {
    const NamedWriter& writer = GetParam();
    // A regular file where the folder should be: the path leads through it.
    ASSERT_TRUE(writeFileAtomically(dir.path() / "folder", "a file, not a folder"));
    expectRefused(writer, dir.path() / "folder" / writer.fileName, dir.path());
    // A folder where the file should be: it cannot be renamed over.
    fs::create_directories(dir.path() / writer.fileName / "inside");
    ASSERT_TRUE(writeFileAtomically(dir.path() / writer.fileName / "inside" / "kept", "kept"));
    expectRefused(writer, dir.path() / writer.fileName, dir.path());
}

TEST_P(DiskFaultsTest, AFullDiskLeavesTheOldFileWhole) {
    const NamedWriter& writer = GetParam();
    const fs::path target = dir.path() / writer.fileName;
    ASSERT_TRUE(writeFileAtomically(target, "old"));
    // Every writer's new content is longer than this; the old file is shorter.
    const testing::FileSizeLimit full(8);
    expectRefused(writer, target, dir.path());
}

TEST_P(DiskFaultsTest, TheNextWriteRemovesWhatAKilledWriterLeftAndNothingElse) {
    const NamedWriter& writer = GetParam();
    const fs::path target = dir.path() / writer.fileName;
    const std::string name = writer.fileName;
    const std::string dead = std::to_string(testing::deadProcess());
    const std::vector<std::string> leftovers = {name + ".tmp-" + dead + "-0",
                                                name + ".tmp-" + dead + "-17"};
    const std::vector<std::string> kept = {
        name + ".tmp-" + std::to_string(getpid()) + "-999",  // this process may be writing it
        name + ".tmp-1-0",                                   // a live process's
        name + ".tmp-" + dead + "-0-copy",                   // not this naming
        name + ".tmp-" + dead,                               //
        "other.csv.tmp-" + dead + "-0",                      // another file's
        name + ".bak",
    };
    for (const std::string& file : leftovers) {
        ASSERT_TRUE(writeFileAtomically(dir.path() / file, std::string(4096, 'x')));
    }
    for (const std::string& file : kept) {
        ASSERT_TRUE(writeFileAtomically(dir.path() / file, "kept"));
    }
    EXPECT_EQ(writer.write(target), "");
    for (const std::string& file : leftovers) {
        EXPECT_FALSE(fs::exists(dir.path() / file)) << file;
    }
    for (const std::string& file : kept) {
        EXPECT_TRUE(fs::exists(dir.path() / file)) << file;
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, DiskFaultsTest, ::testing::ValuesIn(writers()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavelund
