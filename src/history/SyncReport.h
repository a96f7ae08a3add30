#pragma once
// What a sync found, written for the seller: the changes as a CSV file (UTF-8, one row per
// change) and as a page a browser opens from the disk. The page is self-contained: every text
// from the marketplace escaped, links only to web addresses, no script and nothing loaded from
// elsewhere (its content security policy forbids both), thumbnails embedded.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "history/ShopChanges.h"

namespace tavelund {

// "change,item_id,title,field,old,new", then one row per change.
std::string changesCsv(const std::vector<ShopChange>& changes);

struct SyncSummary {
    std::string shopAddress;  // GBK
    std::string time;         // when it was collected, GBK, as the log writes times
    std::size_t itemCount = 0;
};

// The page: the summary, then a table per kind of change. `thumbnails` holds, by item id, a
// picture's bytes; only JPEG, PNG and GIF bytes are shown.
std::string syncReportPage(const SyncSummary& summary, const std::vector<ShopChange>& changes,
                           const std::map<std::string, std::string>& thumbnails);

// `text` (UTF-8) with &, <, >, " and ' written as character references.
std::string escapeHtml(std::string_view text);

}  // namespace tavelund
