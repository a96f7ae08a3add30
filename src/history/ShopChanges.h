#pragma once
// What changed in a shop since the history last saw it: items new, gone, back and repriced on
// its result pages, and, for items exported before, what their package line would now carry
// differently.

#include <optional>
#include <string>
#include <vector>

#include "core/ExportedLine.h"
#include "core/ItemList.h"
#include "history/HistoryDatabase.h"

namespace tavelund {

enum class ChangeKind { New, Gone, Back, Price, Changed };

// "new", "gone", "back", "price", "changed".
const char* changeKindName(ChangeKind kind);

struct ShopChange {
    ChangeKind kind = ChangeKind::New;
    std::string itemId;
    std::string title;    // GBK
    std::string address;  // the item's page
    // For `Changed`: "price", "sku_price", "quantity", "skus", "title", "description" or
    // "pictures"; for `Price`: "price"; otherwise empty. Old and new values GBK.
    std::string field;
    std::string oldValue;
    std::string newValue;
};

struct ShopComparison {
    std::vector<ItemListRow> newRows;  // in the order collected
    std::vector<ShopChange> changes;   // new, back, price in the order collected, then gone
};

// Compares a fresh collection of a shop with what the history holds of it (`shop` empty for a
// shop never collected: every row is new). Items gone are only told after a complete collection.
ShopComparison compareShop(const std::optional<HistoryShop>& shop,
                           const std::vector<HistoryItem>& known, const CollectedShop& fresh);

// The fields of an item's line that differ between its last export and now, one change each.
std::vector<ShopChange> compareLines(const ExportedLine& before, const ExportedLine& now);

// The list price's change in percent ("+12.5%", "-3%"); empty when a price is no number or zero.
std::string priceChangePercent(std::string_view oldPrice, std::string_view newPrice);

}  // namespace tavelund
