/*
 * Checks how changes are worked out from plain values, without a database. compareShop sets a
 * fresh collection against a shop's stored items and tells new, gone, returned and repriced ones;
 * compareLines does the same for the fields of two exported lines of one item. The changes are
 * flattened to strings, so a whole list, its order included, is compared at once.
 */
#include "history/ShopChanges.h"

#include <gtest/gtest.h>

namespace tavelund {
namespace {

// One string per change: kind, item id, field, then old>new. Empty parts leave their spaces, which
// is why a change without field and values reads "gone 3  >" with two spaces.
std::vector<std::string> rowsOf(const std::vector<ShopChange>& changes) {
    std::vector<std::string> rows;
    for (const ShopChange& change : changes) {
        rows.push_back(std::string(changeKindName(change.kind)) + " " + change.itemId + " " +
                       change.field + " " + change.oldValue + ">" + change.newValue);
    }
    return rows;
}

// Only the id, the price and the last collection vary, as these decide the outcome.
HistoryItem known(std::string id, std::string price, std::int64_t lastCollection) {
    return {std::move(id), "t", std::move(price), "u", 0, 0, lastCollection};
}

TEST(ShopChangesTest, TellsNewGoneBackAndRepricedItems) {
    // The shop's latest collection is number 3. Stored items with 3 were there last time; those
    // with a lower number were already missing.
    const HistoryShop shop{1, "s", "shop", 3, 0, 0};
    const std::vector<HistoryItem> history = {
        known("1", "10.00", 3),  // unchanged
        known("2", "10.00", 3),  // repriced
        known("3", "10.00", 3),  // gone
        known("4", "10.00", 2),  // back
        known("5", "10.00", 1),  // gone before and still gone
    };
    // Item 1 comes as 10 against a stored 10.00, which is the same price and no change. Item 6 is
    // listed twice but must be reported once.
    const CollectedShop fresh{"s",
                              "shop",
                              {{"t", "10", "u", "1"},
                               {"t", "12.50", "u", "2"},
                               {"t", "10.00", "u", "4"},
                               {"t", "8.00", "u", "6"},
                               {"t", "8.00", "u", "6"}},
                              true,
                              0};
    const ShopComparison comparison = compareShop(shop, history, fresh);
    // Changes follow the order of the fresh rows, and the gone items come after them. Item 5 is
    // not mentioned, since it was already missing in collection 3.
    EXPECT_EQ(rowsOf(comparison.changes),
              (std::vector<std::string>{"price 2 price 10.00>12.50", "back 4  >", "new 6  >8.00",
                                        "gone 3  >"}));
    ASSERT_EQ(comparison.newRows.size(), 1u);
    EXPECT_EQ(comparison.newRows[0].itemId, "6");

    // After a collection that missed pages, nothing is called gone.
    CollectedShop partial = fresh;
    partial.complete = false;
    // The price change, the return and the new item remain; of the four changes above only "gone
    // 3" drops out.
    EXPECT_EQ(compareShop(shop, history, partial).changes.size(), 3u);
}

TEST(ShopChangesTest, AShopNeverSeenIsAllNew) {
    const CollectedShop fresh{"s", "shop", {{"t", "1", "u", "1"}, {"t", "2", "u", "2"}}, true, 0};
    // No stored shop at all, as on a first sync: both items count as new.
    const ShopComparison comparison = compareShop(std::nullopt, {}, fresh);
    EXPECT_EQ(comparison.newRows.size(), 2u);
    EXPECT_EQ(comparison.changes.size(), 2u);
}

TEST(ShopChangesTest, TellsEachChangedFieldOfALine) {
    const ExportedLine before{"1", "title", "10.00", "7", "a=10;b=12;", "a=3;b=4;", "d", "p"};
    EXPECT_TRUE(compareLines(before, before).empty());
    // Quantities are told by the total first. When it moves, 7 to 9, only the total is reported;
    // when it stays 7 but a=3;b=4 becomes a=4;b=3, the parts are. A vanished b is reported as a
    // change of skus, not also as a price change.
    const struct {
        ExportedLine now;
        std::vector<std::string> rows;
    } cases[] = {
        {{"1", "title", "11", "7", "a=10;b=12;", "a=3;b=4;", "d", "p"},
         {"changed 1 price 10.00>11"}},
        {{"1", "title", "10.00", "7", "a=10;b=13;", "a=3;b=4;", "d", "p"},
         {"changed 1 sku_price b=12;>b=13;"}},
        {{"1", "title", "10.00", "7", "a=10;b=12;", "a=4;b=3;", "d", "p"},
         {"changed 1 quantity a=3;b=4;>a=4;b=3;"}},
        {{"1", "title", "10.00", "9", "a=10;b=12;", "a=3;b=6;", "d", "p"},
         {"changed 1 quantity 7>9"}},
        {{"1", "title", "10.00", "3", "a=10;", "a=3;", "d", "p"},
         {"changed 1 quantity 7>3", "changed 1 skus a;b;>a;"}},
        {{"1", "new", "10.00", "7", "a=10;b=12;", "a=3;b=4;", "e", "q"},
         {"changed 1 title title>new", "changed 1 description d>e", "changed 1 pictures p>q"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rowsOf(compareLines(before, c.now)), c.rows);
    }
}

TEST(ShopChangesTest, PriceChangeInPercent) {
    // (12.5 - 10) / 10 is 25%, shown without a decimal; (20 - 30) / 30 is -33.33%, cut to one
    // decimal.
    EXPECT_EQ(priceChangePercent("10.00", "12.5"), "+25%");
    EXPECT_EQ(priceChangePercent("30", "20"), "-33.3%");
    // An old price of zero allows no division, and a price that is no number allows no sum; both
    // give an empty text.
    EXPECT_EQ(priceChangePercent("0", "20"), "");
    EXPECT_EQ(priceChangePercent("面议", "20"), "");
}

}  // namespace
}  // namespace tavelund
