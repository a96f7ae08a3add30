/*
 * Checks the way from a result page to its rows. resultRegion narrows the GBK page to the stretch
 * with the listings; ResultPageReader::read tries its templates on such a region and builds rows
 * of title, price, address and id, using the host it is given. The tests cover how ids are cut,
 * which template wins, how matches keep to their own listing, and how a search that gives up turns
 * into a failed result.
 */
#include "collect/ResultPage.h"

#include <gtest/gtest.h>

#include "support/Gbk.h"

namespace tavelund {
namespace {

using testing::gbk;

TEST(ResultPageTest, RegionRunsFromTheSortBarToTheJumpBox) {
    struct Case {
        std::string page;
        std::string region;
    };
    // In the first row the 到第 in the head is passed over, since the end is looked for after 排序;
    // the cut then stops at 到第 1, not at 到第 2. Without a sort bar the region starts at the top of
    // the page, but without a jump box after its start it is empty.
    const Case cases[] = {
        {"head 到第 排序 items 到第 1 到第 2", "排序 items "},
        {"no sort bar, items 到第 1", "no sort bar, items "},
        {"排序 items without the jump box", ""},
        {"items 到第 before 排序 only", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resultRegion(gbk(c.page)), gbk(c.region)) << c.page;
    }
}

TEST(ResultPageTest, EachTemplateCutsItsIdsAsItsOwn) {
    struct Case {
        const char* name;
        std::string region;
        std::vector<std::string> ids;
    };
    // The 普通 row gives 11 from "ID=11&", so the case of the name does not matter, while id=12 has
    // no & behind it and yields no row. None of these listings has a price, which does not keep
    // them out of the rows.
    const Case cases[] = {
        {"普通: between id= and &; nothing when the id is last",
         "<a target=\"_blank\" href=\"http://i/item.htm?ID=11&x=1\" class=\"permalink\" "
         "style=\"\">\nA\n  </a>"
         "<a target=\"_blank\" href=\"http://i/item.htm?id=12\" class=\"permalink\" "
         "style=\"\">\nB\n"
         "</a>",
         {"11"}},
        {"旺铺: the rest of the link whole",
         "<a class=\"item-name\" href=\"http://i/item.htm?id=21&x=1\" target=\"_blank\">A</a>",
         {"21&x=1"}},
        {"店铺街: the rest of the link whole",
         "<a title=\"A\"  href=\"http://i/item.htm?id=31\" target=\"_blank\">",
         {"31"}},
        {"新天猫: up to the first &; nothing when the id is last",
         "<a class=\"item-name\" x=\"1\" href=\"http://i/item.htm?id=41&rn=2\" "
         "target=\"_blank\">A</a>"
         "<a class=\"item-name\" x=\"1\" href=\"http://i/item.htm?id=42\" target=\"_blank\">B</a>",
         {"41"}},
    };
    const ResultPageReader reader;
    for (const Case& c : cases) {
        std::vector<std::string> ids;
        const std::vector<ItemListRow> rows = reader.read(c.region, "item.example").value();
        for (const ItemListRow& row : rows) {
            ids.push_back(row.itemId);
            // The address is rebuilt from the host passed to read, not from the link's own host i.
            // An id cut as "21&x=1" goes into it whole.
            EXPECT_EQ(row.address, "http://item.example/item.htm?id=" + row.itemId) << c.name;
        }
        EXPECT_EQ(ids, c.ids) << c.name;
    }
}

TEST(ResultPageTest, FirstTemplateWithItemsGivesAllTheRows) {
    // Templates are tried in their order, not by place in the page: the "普通" item wins and
    // the "店铺街" one ahead of it is lost.
    const std::string region = gbk(
        "<a title=\"Street\"  href=\"http://i/item.htm?id=31\" target=\"_blank\">"
        "<strong>9.5 元</strong>"
        "<a target=\"_blank\" href=\"http://i/item.htm?id=11&x\" class=\"permalink\" style=\"\">\n"
        "Normal\n</a><s>&yen;</s><strong>8</strong>\n");
    const std::vector<ItemListRow> rows = ResultPageReader().read(region, "i").value();
    // This has to end the test on failure, as rows[0] below needs a row to exist.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (ItemListRow{"Normal", "8", "http://i/item.htm?id=11", "11"}));
}

// Markup that differs slightly from a template in one listing: its pattern must not run on into
// the next listing and pair one listing's id with the next one's title, or take the next
// listing's price. The first listing of each region is the near miss.
TEST(ResultPageTest, EveryMatchStaysInsideItsListing) {
    struct Case {
        const char* name;
        std::string region;
        std::vector<ItemListRow> rows;
    };
    const auto row = [](std::string title, std::string price, std::string id) {
        return ItemListRow{std::move(title), std::move(price), "http://i/item.htm?id=" + id, id};
    };
    // The B listings fit their templates exactly. Their ids end in 2 and their price is 2, against
    // 1 for the near misses, so a row mixed from two listings shows up in the comparison.
    const std::string normalB =
        "<a target=\"_blank\" href=\"http://i/item.htm?id=12&x\" class=\"permalink\" "
        "style=\"\">\nB\n</a><s>&yen;</s><strong>2</strong>\n";
    const std::string wangpuB =
        "<a class=\"item-name\" href=\"http://i/item.htm?id=22\" target=\"_blank\">B</a>"
        "<span class=\"c-price\">2</span>";
    const std::string streetB =
        "<a title=\"B\"  href=\"http://i/item.htm?id=32\" target=\"_blank\"><img></a>"
        "<strong>2 元</strong>";
    const std::string tmallB =
        "<a class=\"item-name\" x=\"1\" href=\"http://i/item.htm?id=42&rn=2\" "
        "target=\"_blank\">B</a><span class=\"c-price\">2</span>";
    // The first four near misses give no row. In the last two cases the first listing does fit:
    // with no price of its own it keeps an empty one, and where "<strong>1</strong>" is not
    // followed by a line feed the search moves on to the next price cell, giving 1.5.
    const Case cases[] = {
        {"普通 without its style attribute",
         "<a target=\"_blank\" href=\"http://i/item.htm?id=11&x\" class=\"permalink\">\nA\n</a>"
         "<s>&yen;</s><strong>1</strong>\n" +
             normalB,
         {row("B", "2", "12")}},
        {"旺铺 with one more attribute",
         "<a class=\"item-name\" href=\"http://i/item.htm?id=21\" target=\"_blank\" "
         "title=\"A\">A</a><span class=\"c-price\">1</span>" +
             wangpuB,
         {row("B", "2", "22")}},
        {"店铺街 with one space before href",
         "<a title=\"A\" href=\"http://i/item.htm?id=31\" target=\"_blank\"><img></a>"
         "<strong>1 元</strong>" +
             streetB,
         {row("B", "2", "32")}},
        {"新天猫 opening in a new window by another name",
         "<a class=\"item-name\" x=\"1\" href=\"http://i/item.htm?id=41&rn=1\" "
         "target=\"_self\">A</a><span class=\"c-price\">1</span>" +
             tmallB,
         {row("B", "2", "42")}},
        {"a listing without a price leaves the next one its own",
         "<a target=\"_blank\" href=\"http://i/item.htm?id=11&x\" class=\"permalink\" "
         "style=\"\">\nA\n</a><em>no price</em>" +
             normalB,
         {row("A", "", "11"), row("B", "2", "12")}},
        {"a price cell closed otherwise ends with its cell",
         "<a target=\"_blank\" href=\"http://i/item.htm?id=11&x\" class=\"permalink\" "
         "style=\"\">\nA\n</a><s>&yen;</s><strong>1</strong> <em>sale</em>\n"
         "<s>&yen;</s><strong>1.5</strong>\n" +
             normalB,
         {row("A", "1.5", "11"), row("B", "2", "12")}},
    };
    const ResultPageReader reader;
    for (const Case& c : cases) {
        EXPECT_EQ(reader.read(gbk(c.region), "i").value(), c.rows) << c.name;
    }
}

// A listing the engine gives up on (its title's gap runs through a long stretch of line feeds,
// each a new try of the closing "\n\s*</a>") fails the page with the engine's reason rather
// than passing the rows before it for the page's.
TEST(ResultPageTest, AListingTheEngineGivesUpOnFailsThePage) {
    const std::string listing =
        "<a target=\"_blank\" href=\"http://i/item.htm?id=11&x\" class=\"permalink\" "
        "style=\"\">\nA\n</a><s>&yen;</s><strong>1</strong>\n";
    // The link opens as the template wants, but no </a> follows. If a try from each of the 20000
    // line feeds runs to the end, that adds up to about 200 million steps (20000 * 20000 / 2).
    const std::string hard =
        "<a target=\"_blank\" href=\"http://i/item.htm?id=12&x\" "
        "class=\"permalink\" style=\"\">\n" +
        std::string(20000, '\n');
    const Result<std::vector<ItemListRow>> rows = ResultPageReader().read(listing + hard, "i");
    ASSERT_FALSE(rows);
    // Just the prefix is compared, as the rest is the engine's own wording.
    EXPECT_TRUE(rows.reason().starts_with("the search gave up: ")) << rows.reason();
}

}  // namespace
}  // namespace tavelund
