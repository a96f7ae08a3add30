/*
 * Exercises IniFile on real files in a temporary folder, mostly by writing through it and
 * comparing the resulting bytes with what is expected on disk. The tests fix the format it keeps:
 * GBK text, CRLF line ends, names matched without regard to case, and unknown lines left in place.
 * They also draw the line between absence, which reads as an empty value, and failure, which
 * carries a reason. A refused write must leave what was there as it was.
 */
#include "settings/IniFile.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/FileText.h"
#include "support/Gbk.h"
#include "support/TempDir.h"
#include "text/FileWriting.h"

namespace tavelund {
namespace {

using testing::gbk;

std::string contents(const std::filesystem::path& path) {
    const std::string bytes = testing::fileText(path);
    return bytes;
}

// Absence is a successful read of "", so value() can be called without a check. The write in the
// middle creates the file, which moves the later reads from "no file" to "no such key" and "no
// such section".
TEST(IniFileTest, MissingFileSectionOrKeyReadsEmpty) {
    testing::TempDir dir;
    IniFile ini(dir.path() / "options.ini");
    EXPECT_EQ(ini.read("SAVE", "type").value(), "");
    ASSERT_TRUE(ini.write("SAVE", "type", "4"));
    EXPECT_EQ(ini.read("SAVE", "other").value(), "");
    EXPECT_EQ(ini.read("OTHER", "type").value(), "");
}

TEST(IniFileTest, WritesInPlaceAppendsKeysToTheirSectionAndSectionsAtTheEnd) {
    testing::TempDir dir;
    IniFile ini(dir.path() / "options.ini");
    ASSERT_TRUE(ini.write("DL_PIC", "download", gbk("真")));
    ASSERT_TRUE(ini.write("DL_PIC", "taobao_only", gbk("假")));
    ASSERT_TRUE(ini.write("PR_INFO", "p_type", gbk("假")));
    // [PR_INFO] already follows at this point, so the key has to be inserted at the end of
    // [DL_PIC] and not at the end of the file.
    ASSERT_TRUE(ini.write("DL_PIC", "fall", "3"));
    // The section differs in case yet matches: the value changes from 真 to 假 on its old line, and
    // the header keeps its first spelling.
    ASSERT_TRUE(ini.write("dl_pic", "download", gbk("假")));
    EXPECT_EQ(contents(ini.path()), gbk("[DL_PIC]\r\ndownload=假\r\ntaobao_only=假\r\nfall=3\r\n"
                                        "[PR_INFO]\r\np_type=假\r\n"));
    EXPECT_EQ(ini.read("dl_pic", "DOWNLOAD").value(), gbk("假"));
}

TEST(IniFileTest, ReadsFilesWrittenByHandAndKeepsWhatItDoesNotKnow) {
    testing::TempDir dir;
    IniFile ini(dir.path() / "options.ini");
    // The input has bare LF ends, a comment, an indented key and trailing spaces, none of which
    // IniFile would write itself.
    ASSERT_TRUE(writeFileAtomically(ini.path(), "; note\n[A]\n  key = some value  \n\n[B]\nx=1\n"));
    // Reading trims the blanks around key and value, although the line keeps them in the file.
    EXPECT_EQ(ini.read("a", "KEY").value(), "some value");
    EXPECT_EQ(ini.read("B", "x").value(), "1");
    ASSERT_TRUE(ini.write("A", "new", gbk("价格 = 1")));
    // The write turns the line ends of the whole file into CRLF. The new key goes after the last
    // key of [A], ahead of the blank line that sets off [B].
    EXPECT_EQ(contents(ini.path()), "; note\r\n[A]\r\n  key = some value  \r\nnew=" +
                                        gbk("价格 = 1") + "\r\n\r\n[B]\r\nx=1\r\n");
    // The value holds an equals sign of its own: "new=价格 = 1" is split at the first one.
    EXPECT_EQ(ini.read("A", "new").value(), gbk("价格 = 1"));
}

// The folder "gone" is not created here, and write() does not create it either.
TEST(IniFileTest, AWriteIntoAMissingFolderFailsWithAReason) {
    testing::TempDir dir;
    IniFile ini(dir.path() / "gone" / "options.ini");
    const Status written = ini.write("SAVE", "type", "5");
    EXPECT_FALSE(written);
    EXPECT_FALSE(written.reason().empty());
}

// A file that is there but cannot be read is not a missing one: reading it fails, and a write,
// which would replace it by the one value, is refused. (Root reads past file modes; these stop
// anyone.)
TEST(IniFileTest, AFileThatCannotBeReadFailsAndIsNeverWrittenOver) {
    testing::TempDir dir;
    const std::filesystem::path folder = dir.path() / "folder";
    std::filesystem::create_directories(folder);
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    const Case cases[] = {
        {"a folder in its place",
         [](const std::filesystem::path& at) { std::filesystem::create_directory(at); }},
        {"a link to a folder",
         [&folder](const std::filesystem::path& at) {
             std::filesystem::create_directory_symlink(folder, at);
         }},
        {"a link that leads to itself",
         [](const std::filesystem::path& at) { std::filesystem::create_symlink(at, at); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter gives each case its own path, options1.ini to options3.ini, so one obstacle
        // does not get in the way of the next.
        const IniFile ini(dir.path() / ("options" + std::to_string(++n) + ".ini"));
        c.make(ini.path());
        // symlink_status looks at the link itself. Following it would report the folder behind the
        // second case and fail on the loop of the third.
        const auto typeBefore = std::filesystem::symlink_status(ini.path()).type();

        const Result<IniContent> content = ini.read();
        EXPECT_FALSE(content);
        EXPECT_FALSE(content.reason().empty());
        EXPECT_FALSE(ini.read("SAVE", "type"));
        const Status written = ini.write("SAVE", "type", "4");
        EXPECT_FALSE(written);
        // The write fails for the same reason as the read, so the caller learns why the old
        // content could not be loaded.
        EXPECT_EQ(written.reason(), content.reason());
        EXPECT_EQ(std::filesystem::symlink_status(ini.path()).type(), typeBefore);
    }
    // The second case links here, so a write that followed the link would have left a file behind.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// Whatever the caller: a line break would end the line and let the rest stand as lines of their
// own ("\r\n[SAVE]" a section).
TEST(IniFileTest, ALineBreakIsRefusedAndNothingIsWritten) {
    testing::TempDir dir;
    IniFile ini(dir.path() / "options.ini");
    // Gives the file a known content, against which the refused writes are compared at the end.
    ASSERT_TRUE(ini.write("PR_INFO", "price", "100"));
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Covers CRLF, a lone LF and a lone CR, and a break in the value, the key and the section
    // name, as each of these ends up in a line of the file.
    const Case cases[] = {
        {"PR_INFO", "price", "120\r\n[SAVE]\r\ntype=4"},
        {"PR_INFO", "price", "120\n"},
        {"PR_INFO", "price", "\r120"},
        {"PR_INFO", "num\n[SAVE]", "1"},
        {"SAVE]\r\n[PR_INFO", "type", "4"},
    };
    for (const Case& c : cases) {
        const Status written = ini.write(c.section, c.key, c.value);
        EXPECT_FALSE(written) << c.value;
        // The message is the same wherever the break sits, and it quotes the key as passed, even
        // one that contains the break itself.
        EXPECT_EQ(written.reason(), "配置项 " + std::string(c.key) + " 的值里有换行，不能保存");
    }
    // One comparison after the loop covers all the cases: price is still 100 and no [SAVE] section
    // has appeared.
    EXPECT_EQ(contents(ini.path()), "[PR_INFO]\r\nprice=100\r\n");
}

}  // namespace
}  // namespace tavelund
