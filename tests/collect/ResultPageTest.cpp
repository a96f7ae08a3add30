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
        for (const ItemListRow& row : reader.read(c.region, "item.example")) {
            ids.push_back(row.itemId);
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
    const std::vector<ItemListRow> rows = ResultPageReader().read(region, "i");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (ItemListRow{"Normal", "8", "http://i/item.htm?id=11", "11"}));
}

}  // namespace
}  // namespace tavelund
