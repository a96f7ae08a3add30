/*
 * Joins the history database to the comparisons for one sync. The shop's pages are compared first;
 * the rows that are not new can then be checked against their last export, with each current line
 * fetched through the caller's function. The history is only read here, so the comparison must
 * come before the fresh collection is recorded, or the new items would already be known. A history
 * that cannot be read ends the step, while a single item that cannot be fetched does not.
 */
#include "history/ShopSync.h"

#include <algorithm>
#include <map>

#include "text/Encoding.h"

namespace tavelund {
namespace {

std::size_t countOf(const std::vector<ShopChange>& changes, ChangeKind kind) {
    return static_cast<std::size_t>(std::ranges::count(changes, kind, &ShopChange::kind));
}

Failure unreadable(const HistoryDatabase& history, const std::string& reason) {
    return Failure{"the shop history " + pathUtf8(history.file()) + " cannot be read: " + reason};
}

}  // namespace

ChangeCounts countChanges(const std::vector<ShopChange>& changes) {
    // The values go in by position, so this order must match the fields of ChangeCounts, where new
    // items come first as `fresh`.
    return {countOf(changes, ChangeKind::New), countOf(changes, ChangeKind::Gone),
            countOf(changes, ChangeKind::Back), countOf(changes, ChangeKind::Price),
            countOf(changes, ChangeKind::Changed)};
}

Result<ShopComparison> compareWithHistory(HistoryDatabase& history, const CollectedShop& fresh) {
    const Result<std::optional<HistoryShop>> shop = history.shop(fresh.address);
    if (!shop) {
        return unreadable(history, shop.reason());
    }
    // A shop never collected has no id to ask for; an empty list then makes compareShop treat its
    // rows as new.
    const Result<std::vector<HistoryItem>> known =
        *shop ? history.itemsOf((*shop)->id) : std::vector<HistoryItem>();
    if (!known) {
        return unreadable(history, known.reason());
    }
    return compareShop(*shop, *known, fresh);
}

std::vector<ItemListRow> rowsNotNew(const std::vector<ItemListRow>& rows,
                                    const ShopComparison& comparison) {
    std::vector<ItemListRow> kept;
    for (const ItemListRow& row : rows) {
        // Matched by id, so a repeated row of a new item is left out too.
        if (std::ranges::find(comparison.newRows, row.itemId, &ItemListRow::itemId) ==
            comparison.newRows.end()) {
            kept.push_back(row);
        }
    }
    return kept;
}

Result<Recheck> recheckExported(HistoryDatabase& history, const std::vector<ItemListRow>& rows,
                                const CurrentLine& now, const NotRechecked& notRechecked) {
    std::vector<std::string> ids;
    for (const ItemListRow& row : rows) {
        ids.push_back(row.itemId);
    }
    const Result<std::map<std::string, ExportedLine>> before = history.lastExportedLines(ids);
    if (!before) {
        return unreadable(history, before.reason());
    }
    Recheck found;
    for (const ItemListRow& row : rows) {
        const auto last = before->find(row.itemId);
        // Never exported, so there is nothing to compare with and no line is fetched for it.
        if (last == before->end()) {
            continue;
        }
        const Result<ExportedLine> current = now(row.itemId);
        if (!current) {
            notRechecked(row.itemId, current.reason());
            continue;
        }
        std::vector<ShopChange> changes = compareLines(last->second, *current);
        // compareLines knows no page address, so it is taken from the item's row.
        for (ShopChange& change : changes) {
            change.address = row.address;
        }
        // One line can give several changes, but its row is added once for them all.
        if (!changes.empty()) {
            found.changes.insert(found.changes.end(), changes.begin(), changes.end());
            found.rows.push_back(row);
        }
    }
    return found;
}

}  // namespace tavelund
