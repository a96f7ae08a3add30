/*
 * Works out what differs between stored history and fresh data, on values already in memory and
 * without touching the database. One comparison matches a shop's result rows with its known items
 * by id and sorts them into new, back, repriced and gone. The other takes two export lines of one
 * item and reports each differing field. Both give their findings as ShopChange entries, whose
 * values stay in the encoding they came in. SKU texts are first split into sorted maps, so the
 * order of their entries does not count as a change.
 */
#include "history/ShopChanges.h"

#include <cmath>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "text/NumberText.h"

namespace tavelund {
namespace {

// Two list prices differ when their numbers do; texts without a number when their words do.
bool pricesDiffer(const std::string& a, const std::string& b) {
    // Numbers decide only when both texts are numbers, so two spellings of one number are no
    // change; otherwise the texts must match exactly.
    const std::optional<double> x = wholeNumber(a);
    const std::optional<double> y = wholeNumber(b);
    return x && y ? *x != *y : a != b;
}

// "properties=value;" per SKU, read back by properties.
std::map<std::string, std::string> skuValues(std::string_view text) {
    std::map<std::string, std::string> values;
    while (!text.empty()) {
        const std::size_t end = text.find(';');
        const std::string_view entry = text.substr(0, end);
        // The last '=' splits the entry, so "a=b=5" gives the properties "a=b" and the value "5".
        // An entry without '=' is dropped, and of two with the same properties the first stays.
        if (const std::size_t equals = entry.rfind('='); equals != std::string_view::npos) {
            values.emplace(entry.substr(0, equals), entry.substr(equals + 1));
        }
        // The last entry may lack its ';': then the whole rest is removed, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return values;
}

// The SKUs' values that both sides have, where they differ: "properties=old;" and
// "properties=new;" texts; empty when none differs.
std::pair<std::string, std::string> sharedSkuChanges(std::string_view before,
                                                     std::string_view now) {
    const std::map<std::string, std::string> old = skuValues(before);
    std::pair<std::string, std::string> changed;
    // From "r=5;b=7;" to "r=6;g=9;" only r is on both sides, giving "r=5;" and "r=6;". The b and g
    // entries show up in the comparison of SKU names instead.
    for (const auto& [properties, value] : skuValues(now)) {
        const auto found = old.find(properties);
        if (found != old.end() && found->second != value) {
            changed.first += properties + "=" + found->second + ";";
            changed.second += properties + "=" + value + ";";
        }
    }
    return changed;
}

// The properties alone, in the map's sorted order, so two texts listing the same SKUs in another
// order give equal names.
std::string skuNames(std::string_view skuText) {
    std::string names;
    for (const auto& entry : skuValues(skuText)) {
        names += entry.first + ";";
    }
    return names;
}

}  // namespace

const char* changeKindName(ChangeKind kind) {
    switch (kind) {
        case ChangeKind::New:
            return "new";
        case ChangeKind::Gone:
            return "gone";
        case ChangeKind::Back:
            return "back";
        case ChangeKind::Price:
            return "price";
        case ChangeKind::Changed:
            return "changed";
    }
    return "";
}

ShopComparison compareShop(const std::optional<HistoryShop>& shop,
                           const std::vector<HistoryItem>& known, const CollectedShop& fresh) {
    // The keys are views into `known` and `seen` holds views into `fresh`, so neither may change
    // while the comparison runs.
    std::unordered_map<std::string_view, const HistoryItem*> byId;
    for (const HistoryItem& item : known) {
        byId.emplace(item.itemId, &item);
    }
    const std::int64_t lastCollection = shop ? shop->collection : 0;
    ShopComparison comparison;
    std::unordered_set<std::string_view> seen;
    for (const ItemListRow& row : fresh.rows) {
        // A row without an id cannot be matched, and a repeated id counts only at its first row,
        // so an item is not reported twice.
        if (row.itemId.empty() || !seen.insert(row.itemId).second) {
            continue;
        }
        const auto found = byId.find(row.itemId);
        if (found == byId.end()) {
            comparison.newRows.push_back(row);
            comparison.changes.push_back(
                {ChangeKind::New, row.itemId, row.title, row.address, "", "", row.price});
            continue;
        }
        const HistoryItem& before = *found->second;
        // The item missed at least the last complete collection: with the shop at 5 and the item
        // at 4 it is back. A price change is still checked below, so one item can give both
        // changes.
        if (before.lastCollection < lastCollection) {
            comparison.changes.push_back(
                {ChangeKind::Back, row.itemId, row.title, row.address, "", "", ""});
        }
        if (pricesDiffer(before.price, row.price)) {
            comparison.changes.push_back({ChangeKind::Price, row.itemId, row.title, row.address,
                                          "price", before.price, row.price});
        }
    }
    // After an incomplete collection a missing item may simply not have been reached, so nothing
    // is called gone.
    if (!fresh.complete) {
        return comparison;
    }
    for (const HistoryItem& item : known) {
        // Only items the last complete collection found can go now. With the shop at 5, an item at
        // 3 was already missing before and is not reported again.
        if (item.lastCollection == lastCollection && !seen.contains(item.itemId)) {
            comparison.changes.push_back(
                {ChangeKind::Gone, item.itemId, item.title, item.address, "", "", ""});
        }
    }
    return comparison;
}

std::vector<ShopChange> compareLines(const ExportedLine& before, const ExportedLine& now) {
    std::vector<ShopChange> changes;
    // The address stays empty because a line is compared without its result row; recheckExported
    // fills it in.
    const auto add = [&](const char* field, std::string old, std::string fresh) {
        changes.push_back({ChangeKind::Changed, now.itemId, now.title, "", field, std::move(old),
                           std::move(fresh)});
    };
    if (pricesDiffer(before.price, now.price)) {
        add("price", before.price, now.price);
    }
    if (const auto [old, fresh] = sharedSkuChanges(before.skuPrices, now.skuPrices); !old.empty()) {
        add("sku_price", old, fresh);
    }
    // SKU quantities are looked at only when the item's own quantity is unchanged, so there is at
    // most one "quantity" change.
    if (before.quantity != now.quantity) {
        add("quantity", before.quantity, now.quantity);
    } else if (const auto [old, fresh] = sharedSkuChanges(before.skuQuantities, now.skuQuantities);
               !old.empty()) {
        add("quantity", old, fresh);
    }
    if (const std::string old = skuNames(before.skuPrices), fresh = skuNames(now.skuPrices);
        old != fresh) {
        add("skus", old, fresh);
    }
    if (before.title != now.title) {
        add("title", before.title, now.title);
    }
    // For the description and pictures the old and new values are hashes: they tell that something
    // changed, not what.
    if (before.descriptionHash != now.descriptionHash) {
        add("description", before.descriptionHash, now.descriptionHash);
    }
    if (before.picturesHash != now.picturesHash) {
        add("pictures", before.picturesHash, now.picturesHash);
    }
    return changes;
}

std::string priceChangePercent(std::string_view oldPrice, std::string_view newPrice) {
    const std::optional<double> old = wholeNumber(oldPrice);
    const std::optional<double> fresh = wholeNumber(newPrice);
    if (!old || !fresh || *old == 0) {
        return {};
    }
    // Rounds to one decimal: from 80 to 90 is 10 / 80 * 1000 = 125, then 12.5, written "+12.5%". A
    // rise too small to round to 0.1 gets no plus sign, and the report then leaves it uncoloured.
    const double percent = std::round((*fresh - *old) / *old * 1000) / 10;
    return (percent > 0 ? "+" : "") + writeNumber(percent) + "%";
}

}  // namespace tavelund
