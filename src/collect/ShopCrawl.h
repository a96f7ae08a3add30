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
    // Of the typed address: the pages are fetched as the seller gave the shop, "http" or "https".
    std::string scheme = "http";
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

// The most pages a crawl reads, whatever the pager claims: a shop of 10,000 result pages holds
// hundreds of thousands of items.
constexpr int kMaxPageCount = 10000;

// Why the pages a crawl reads differ from what the pager says.
enum class PageCountBound {
    None,
    RoundedUp,  // a fraction of a page is a page to read ("0.5" is 1)
    ItemCount,  // more pages than items: every page lists one at least
    Cap,        // more than kMaxPageCount
};

// The page count as a search or category page shows it.
struct PageCountText {
    std::string countText;  // the number of items, trimmed; may be empty
    int itemCount = -1;     // the count text as a whole number; -1 when it is none
    std::string pagesText;  // after the pager's last "/"
    // The pages to read: the pages text as a number, rounded up to a whole page, at most the
    // item count when that is above 0, and at most kMaxPageCount. 0 when the text is empty, not
    // a number, or not above 1e-7.
    int pageCount = 0;
    PageCountBound bound = PageCountBound::None;
};

PageCountText readPageCount(std::string_view page);

}  // namespace tavelund
