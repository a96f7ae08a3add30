#pragma once
// What a recognised shop or category address hands the crawler, and the texts it is read from.

#include <string>
#include <string_view>

#include "collect/CollectionMode.h"

namespace tavelund {

// The values of one crawl, set by the recognition before its threads start and fixed for its
// life. (The claim counter `pagesClaimed` belongs to the crawler, which hands pages out.)
struct ShopCrawl {
    std::string shopHost;  // from the typed address, port included when it has one
    // 0 whole shop, 1 category by "scid", 2 category by "catId", 3 the typed address is the stem
    // of the page addresses.
    int categoryKind = 0;
    // The category number for kinds 1 and 2, the whole typed address (trimmed) for kind 3.
    std::string categoryFilter;
    int pageCount = 0;
    // The number of items the page said it found ("共搜索到"); -1 when it said none.
    int itemCount = -1;
};

struct ShopCategory {
    int categoryKind = 0;
    std::string categoryFilter;
};

// The category markers of a list address, tested in the order "scid=", "catId=", "category-",
// "searcy_type" (with case); each one found overwrites what an earlier one gave. An empty filter
// means the address names no usable category.
ShopCategory categoryOf(std::string_view address);

// The address of result page `page` (from 1) for the mode the crawler reads at that moment;
// empty when nothing is to be fetched: outside the shop and list modes, or for the whole shop's
// kind 0 in list mode, which has no address.
std::string pageAddress(CollectionMode mode, const ShopCrawl& crawl, int page);

// The page count as a search or category page shows it.
struct PageCountText {
    std::string countText;  // the number of items, trimmed; may be empty
    int itemCount = -1;     // the count text as a whole number; -1 when it is none
    std::string pagesText;  // after the pager's last "/"
    // The pages text as a number; 0 when it is empty, not a number, or at most 1e-7 in magnitude.
    int pageCount = 0;
};

PageCountText readPageCount(std::string_view page);

}  // namespace tavelund
