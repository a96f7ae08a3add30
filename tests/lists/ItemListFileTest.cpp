#include "lists/ItemListFile.h"

#include <gtest/gtest.h>

#include "support/FileText.h"
#include "support/Gbk.h"
#include "support/TempDir.h"
#include "text/FileWriting.h"

namespace tavelund {
namespace {

using testing::gbk;

std::string fileBytes(const std::filesystem::path& path) {
    const std::string bytes = testing::fileText(path);
    return bytes;
}

TEST(ItemListFileTest, RowsRoundTripAsGbkLines) {
    testing::TempDir dir;
    const auto path = dir.path() / "list.txt";
    // "亅" ends in the byte of "|": it is part of the title, no separator.
    const std::vector<ItemListRow> rows{
        {gbk("连衣裙 亅"), "12.50", "http://item.taobao.com/item.htm?id=1", "1"},
        {gbk("凉鞋"), "", "http://item.taobao.com/item.htm?id=2", "2"},
    };
    ASSERT_TRUE(ItemListFile::save(path, rows));
    EXPECT_EQ(fileBytes(path), gbk("连衣裙 亅||1||12.50||http://item.taobao.com/item.htm?id=1\r\n"
                                   "凉鞋||2||||http://item.taobao.com/item.htm?id=2\r\n"));
    EXPECT_EQ(ItemListFile::load(path).valueOr({}), rows);
}

TEST(ItemListFileTest, OnlyTheFirstTitleLosesItsLeadingSpaces) {
    testing::TempDir dir;
    const auto path = dir.path() / "list.txt";
    ASSERT_TRUE(ItemListFile::save(path, {{gbk(" 　a "), "1", "u1", "1"}, {" b", "2", "u2", "2"}}));
    EXPECT_EQ(fileBytes(path), "a ||1||1||u1\r\n b||2||2||u2\r\n");
}

TEST(ItemListFileTest, LinesThatAreNotFourFieldsAreSkipped) {
    testing::TempDir dir;
    const auto path = dir.path() / "list.txt";
    ASSERT_TRUE(writeFileAtomically(path,
                                    "a||1||2||http://a\r\n"
                                    "no address||2||3||\r\n"
                                    "title||with||bars||4||http://c\r\n"
                                    "\r\n"
                                    "junk\r\n"
                                    "||5||||http://e\n"
                                    "last||6||7||http://f"));
    const auto rows = ItemListFile::load(path);
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, (std::vector<ItemListRow>{{"a", "2", "http://a", "1"},
                                               {"", "", "http://e", "5"},
                                               {"last", "7", "http://f", "6"}}));
}

TEST(ItemListFileTest, ASavedRowWithoutAddressDoesNotComeBack) {
    testing::TempDir dir;
    const auto path = dir.path() / "list.txt";
    ASSERT_TRUE(ItemListFile::save(path, {{"a", "1", "", "1"}, {"b", "2", "u", "2"}}));
    EXPECT_EQ(fileBytes(path), "a||1||1||\r\nb||2||2||u\r\n");
    EXPECT_EQ(ItemListFile::load(path).valueOr({}),
              (std::vector<ItemListRow>{{"b", "2", "u", "2"}}));
}

TEST(ItemListFileTest, LoadingReplacesTheListOnlyWhenTheFileIsRead) {
    testing::TempDir dir;
    ItemList list;
    list.append({"kept", "1", "u", "1"});

    const Status loaded = ItemListFile::loadInto(list, dir.path() / "missing.txt");
    EXPECT_FALSE(loaded);
    EXPECT_EQ(loaded.reason(), "该文件不存在");
    EXPECT_EQ(list.rows(), (std::vector<ItemListRow>{{"kept", "1", "u", "1"}}));

    ASSERT_TRUE(writeFileAtomically(dir.path() / "list.txt", "new||2||3||v\r\n"));
    EXPECT_TRUE(ItemListFile::loadInto(list, dir.path() / "list.txt"));
    EXPECT_EQ(list.rows(), (std::vector<ItemListRow>{{"new", "3", "v", "2"}}));
}

TEST(ItemListFileTest, ASaveThatCannotBeWrittenIsReported) {
    testing::TempDir dir;
    const auto path = dir.path() / "missing" / "list.txt";
    const Status saved = ItemListFile::save(path, {{"a", "1", "u", "1"}});
    EXPECT_FALSE(saved);
    EXPECT_FALSE(saved.reason().empty());
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace tavelund
