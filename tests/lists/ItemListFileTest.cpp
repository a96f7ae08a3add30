/*
 * Exercises the text file that stores an item list, one GBK line per row with "||" between the
 * fields. Some tests compare the saved bytes, others save and load again, and others load
 * hand-written text. Rows given straight to ItemListFile are written as they are, apart from the
 * first title's leading spaces, while rows that pass through ItemList are first changed so that
 * they survive the trip. A row is built as title, price, address, id, but its line runs title, id,
 * price, address.
 */
#include "lists/ItemListFile.h"

#include <gtest/gtest.h>

#include "support/FileText.h"
#include "support/Gbk.h"
#include "support/TempDir.h"
#include "text/FileWriting.h"

namespace tavelund {
namespace {

using testing::gbk;

TEST(ItemListFileTest, RowsRoundTripAsGbkLines) {
    testing::TempDir dir;
    const auto path = dir.path() / "list.txt";
    // "亅" ends in the byte of "|": it is part of the title, no separator.
    const std::vector<ItemListRow> rows{
        {gbk("连衣裙 亅"), "12.50", "http://item.taobao.com/item.htm?id=1", "1"},
        {gbk("凉鞋"), "", "http://item.taobao.com/item.htm?id=2", "2"},
    };
    ASSERT_TRUE(ItemListFile::save(path, rows));
    EXPECT_EQ(testing::fileText(path),
              gbk("连衣裙 亅||1||12.50||http://item.taobao.com/item.htm?id=1\r\n"
                  "凉鞋||2||||http://item.taobao.com/item.htm?id=2\r\n"));
    // A failed load turns into an empty list here, which differs from the rows and so fails the
    // check.
    EXPECT_EQ(ItemListFile::load(path).valueOr({}), rows);
}

TEST(ItemListFileTest, OnlyTheFirstTitleLosesItsLeadingSpaces) {
    testing::TempDir dir;
    const auto path = dir.path() / "list.txt";
    // The first title starts with an ASCII space and a full-width one, and both go; its trailing
    // space stays. The second title keeps its leading space, since these rows do not pass through
    // ItemList.
    ASSERT_TRUE(ItemListFile::save(path, {{gbk(" 　a "), "1", "u1", "1"}, {" b", "2", "u2", "2"}}));
    EXPECT_EQ(testing::fileText(path), "a ||1||1||u1\r\n b||2||2||u2\r\n");
}

// The file escapes nothing, so rows are made fit for it as they enter the list: whatever a shop
// or a file gave, every row of the list saves and loads back as itself, the rows after it too.
TEST(ItemListFileTest, EveryRowOfTheListLoadsBackAsItself) {
    struct Field {
        const char* name;
        // A pointer to member lets one loop body put each text into each of the four fields in
        // turn.
        std::string ItemListRow::*member;
    };
    const Field fields[] = {{"title", &ItemListRow::title},
                            {"price", &ItemListRow::price},
                            {"address", &ItemListRow::address},
                            {"id", &ItemListRow::itemId}};
    struct Case {
        std::string text;
        std::string kept;  // as the list keeps it
    };
    // A lone bar inside a text may stay, since only a doubled one separates fields. A bar at the
    // end has to be widened: "a|" followed by the separator gives "a|||", which splits one byte
    // too early into "a" and a next field starting with "|". Each CR and LF becomes a space of its
    // own, so "\r\n" leaves two. The byte of "|" inside "亅" is left alone.
    const Case cases[] = {
        {"a|b", "a|b"},
        {"a||b", gbk("a｜｜b")},
        {"|||", gbk("｜｜｜")},
        {"a|", gbk("a｜")},
        {"|", gbk("｜")},
        {"|a", "|a"},
        {"x\r\ny", "x  y"},
        {"x\n", "x "},
        {"x\ry", "x y"},
        {"AB\x81", "AB?"},     // a character cut short
        {"\x81|x", "\x81|x"},  // "亅x"
        {gbk("亅|"), gbk("亅｜")},
        {gbk("连衣裙 亅"), gbk("连衣裙 亅")},
    };
    testing::TempDir dir;
    const auto path = dir.path() / "list.txt";
    for (const Field& field : fields) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(field.name) + ": " + c.text);
            ItemListRow row{gbk("连衣裙"), "12.50", "http://item.taobao.com/item.htm?id=1", "1"};
            row.*field.member = c.text;
            ItemList list;
            list.append(row);
            // A second row follows so that a break or separator leaking out of the first one would
            // show in the line after it.
            list.append({"b", "2", "http://item.taobao.com/item.htm?id=2", "2"});
            EXPECT_EQ(list.row(0).*field.member, c.kept);
            ASSERT_TRUE(ItemListFile::save(path, list.rows()));
            EXPECT_EQ(ItemListFile::load(path).valueOr({}), list.rows());
        }
    }
    // The spaces before the first title are no part of the file; every title loses them.
    ItemList list;
    list.replaceAll({{gbk(" 　a b "), "1", "u", "1"}, {"\n c", "2", "v", "2"}});
    EXPECT_EQ(list.row(0).title, "a b ");
    // The line break counts as a leading space here: "\n c" loses both and leaves "c".
    EXPECT_EQ(list.row(1).title, "c");
    ASSERT_TRUE(ItemListFile::save(path, list.rows()));
    EXPECT_EQ(ItemListFile::load(path).valueOr({}), list.rows());
}

TEST(ItemListFileTest, LinesThatAreNotFourFieldsAreSkipped) {
    testing::TempDir dir;
    const auto path = dir.path() / "list.txt";
    // Skipped are the line with an empty address, the one with five fields, the blank one and
    // "junk". An empty title or price is accepted, as are a bare LF and a last line with no line
    // end.
    ASSERT_TRUE(writeFileAtomically(path,
                                    "a||1||2||http://a\r\n"
                                    "no address||2||3||\r\n"
                                    "title||with||bars||4||http://c\r\n"
                                    "\r\n"
                                    "junk\r\n"
                                    "||5||||http://e\n"
                                    "last||6||7||http://f"));
    const auto rows = ItemListFile::load(path);
    // Stops the test on a failed load, before the result is dereferenced below.
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, (std::vector<ItemListRow>{{"a", "2", "http://a", "1"},
                                               {"", "", "http://e", "5"},
                                               {"last", "7", "http://f", "6"}}));
}

TEST(ItemListFileTest, ASavedRowWithoutAddressDoesNotComeBack) {
    testing::TempDir dir;
    const auto path = dir.path() / "list.txt";
    // Saving succeeds and writes the line in full; it is loading that drops it, because a line
    // needs an address to count as a row.
    ASSERT_TRUE(ItemListFile::save(path, {{"a", "1", "", "1"}, {"b", "2", "u", "2"}}));
    EXPECT_EQ(testing::fileText(path), "a||1||1||\r\nb||2||2||u\r\n");
    EXPECT_EQ(ItemListFile::load(path).valueOr({}),
              (std::vector<ItemListRow>{{"b", "2", "u", "2"}}));
}

TEST(ItemListFileTest, LoadingReplacesTheListOnlyWhenTheFileIsRead) {
    testing::TempDir dir;
    ItemList list;
    list.append({"kept", "1", "u", "1"});

    // The list must hold a row before the failing load, or the check that it stays untouched would
    // prove nothing.
    const Status loaded = ItemListFile::loadInto(list, dir.path() / "missing.txt");
    EXPECT_FALSE(loaded);
    EXPECT_EQ(loaded.reason(), "该文件不存在");
    EXPECT_EQ(list.rows(), (std::vector<ItemListRow>{{"kept", "1", "u", "1"}}));

    ASSERT_TRUE(writeFileAtomically(dir.path() / "list.txt", "new||2||3||v\r\n"));
    EXPECT_TRUE(ItemListFile::loadInto(list, dir.path() / "list.txt"));
    // The old row is gone rather than joined by the new one, and the line's second field, 2, lands
    // in the id at the row's end.
    EXPECT_EQ(list.rows(), (std::vector<ItemListRow>{{"new", "3", "v", "2"}}));
}

TEST(ItemListFileTest, ASaveThatCannotBeWrittenIsReported) {
    testing::TempDir dir;
    // The parent folder does not exist, and saving must report that instead of creating it.
    const auto path = dir.path() / "missing" / "list.txt";
    const Status saved = ItemListFile::save(path, {{"a", "1", "u", "1"}});
    EXPECT_FALSE(saved);
    EXPECT_FALSE(saved.reason().empty());
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace tavelund
