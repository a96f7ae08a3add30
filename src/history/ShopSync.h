#pragma once
// A sync of a shop, as both programs run it: a fresh collection compared with what the history
// holds of the shop, and, for the items exported before, their lines now compared with their
// last export. Fetching a line again is the caller's (the export layer's), handed in.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/CollectedShop.h"
#include "core/ExportedLine.h"
#include "history/HistoryDatabase.h"
#include "history/ShopChanges.h"
#include "text/Result.h"

namespace tavelund {

struct ChangeCounts {
    std::size_t fresh = 0;  // new
    std::size_t gone = 0;
    std::size_t back = 0;
    std::size_t price = 0;
    std::size_t changed = 0;
};

ChangeCounts countChanges(const std::vector<ShopChange>& changes);

// What the history holds of `fresh`'s shop, compared with it; fails, naming the history, when
// it cannot be read.
Result<ShopComparison> compareWithHistory(HistoryDatabase& history, const CollectedShop& fresh);

// The rows of `rows` that `comparison` does not call new.
std::vector<ItemListRow> rowsNotNew(const std::vector<ItemListRow>& rows,
                                    const ShopComparison& comparison);

// An item's line as the gateway gives it now.
using CurrentLine = std::function<Result<ExportedLine>(const std::string& itemId)>;
// Told of an item that could not be fetched again, with why (UTF-8).
using NotRechecked = std::function<void(const std::string& itemId, const std::string& reason)>;

struct Recheck {
    std::vector<ShopChange> changes;
    std::vector<ItemListRow> rows;  // of the items whose line changed
};

// The items of `rows` exported before whose line `now` differs from their last export: the
// changes, and their rows. An item `now` cannot give is left out and told to `notRechecked`.
Result<Recheck> recheckExported(HistoryDatabase& history, const std::vector<ItemListRow>& rows,
                                const CurrentLine& now, const NotRechecked& notRechecked);

}  // namespace tavelund
