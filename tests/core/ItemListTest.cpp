/*
 * Checks ItemList, a row store that several threads may append to. Rows are read by position,
 * removed by position or added with a check against the ids already held, and a revision number
 * moves when the rows change, so a caller can tell whether anything happened.
 */
#include "core/ItemList.h"

#include <gtest/gtest.h>

#include <thread>

namespace tavelund {
namespace {

ItemListRow row(std::string title) {
    // The address and id are derived from the title, so the whole row can be rebuilt from its
    // title and compared.
    return {title, "1", "http://x/" + title, title + "-id"};
}

TEST(ItemListTest, ReadsByPositionAndBeyondTheEndAsEmpty) {
    ItemList list;
    list.append(row("a"));
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(list.row(0), row("a"));
    EXPECT_EQ(list.row(5), ItemListRow{});
}

TEST(ItemListTest, RemovesExactlyTheChosenRows) {
    ItemList list;
    for (auto title : {"a", "b", "a", "b", "c"}) {
        list.append(row(title));
    }
    // Positions need not be sorted, and 9 lies past the end and is ignored. 3 takes the second b
    // and 0 the first a; their equals at 1 and 2 stay.
    list.removeRows({3, 0, 9});
    EXPECT_EQ(list.rows(), (std::vector{row("b"), row("a"), row("c")}));
    list.clear();
    EXPECT_EQ(list.size(), 0u);
}

TEST(ItemListTest, AppendNewLeavesOutItemsAlreadyListed) {
    ItemList list;
    list.append(row("a"));
    ItemListRow noId = row("n");
    noId.itemId.clear();
    // One already listed, one twice in the batch; rows without an id are never the same item.
    EXPECT_EQ(list.appendNew({row("b"), row("a"), noId, row("b"), noId, row("c")}), 2u);
    // Six rows came in and four were added; the call returned the two it left out, not the number
    // added.
    EXPECT_EQ(list.rows(), (std::vector{row("a"), row("b"), noId, noId, row("c")}));
    const std::uint64_t revision = list.revision();
    EXPECT_EQ(list.appendNew({row("c")}), 1u);
    EXPECT_EQ(list.revision(), revision);  // nothing changed
}

TEST(ItemListTest, EveryChangeMovesTheRevision) {
    ItemList list;
    auto before = list.revision();
    list.append(row("a"));
    auto afterAppend = list.revision();
    list.replaceAll({row("b")});
    EXPECT_LT(before, afterAppend);
    EXPECT_LT(afterAppend, list.revision());
}

TEST(ItemListTest, RowsAppendedFromManyThreadsArriveWhole) {
    ItemList list;
    std::vector<std::thread> threads;
    for (int t = 0; t < 5; ++t) {
        threads.emplace_back([&list, t] {
            for (int i = 0; i < 200; ++i) {
                list.append(row(std::to_string(t) + "-" + std::to_string(i)));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    ASSERT_EQ(list.size(), 1000u);
    for (const ItemListRow& r : list.rows()) {
        // Rows from the five threads may interleave in any order, so the check is that no row
        // mixes the fields of two.
        EXPECT_EQ(r, row(r.title));
    }
}

}  // namespace
}  // namespace tavelund
