#pragma once
// Reading one shop result page: the region that holds the result grid, and the four page
// templates that pull items and prices out of it.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/ItemList.h"
#include "regex/CrawlerExpression.h"

namespace tavelund {

// From the page's first "排序" (the page's start when there is none) up to the first "到第" that
// follows it; empty when no "到第" follows.
std::string_view resultRegion(std::string_view page);

// The templates' expressions, compiled once; a crawler thread keeps one reader of its own.
class ResultPageReader {
public:
    ResultPageReader();

    // The rows of a result region. The templates "普通", "旺铺", "店铺街", "新天猫" are tried in
    // that order and the first one that finds an item gives the rows, in page order; an item
    // without an id is left out, and the address is "http://" + itemHost + "/item.htm?id=" + the
    // id. Titles have their character references decoded (decodeCharacterReferences); prices
    // stand as matched.
    //
    // Every match is bound to one listing: a listing runs from one opening of the template's item
    // pattern (the literal text it starts with) to the next, so a listing whose markup differs
    // slightly gives no row instead of lending its id to the next listing's title. A row's price
    // is the first price in its own listing that ends before the next price opens; empty when
    // its listing shows none. On a page where every listing shows its item and then its price,
    // that is the n-th price for the n-th item. Bounded so, the matching takes time in proportion
    // to the region's length, whatever the page holds. Fails, with the engine's reason, when the
    // engine gives up on a listing: the rows found until then would pass for the page's.
    Result<std::vector<ItemListRow>> read(std::string_view region, std::string_view itemHost) const;

private:
    struct PageTemplate {
        CrawlerExpression item;
        CrawlerExpression price;
        std::string itemOpening;
        std::string priceOpening;
    };
    // In the order they are tried.
    std::array<PageTemplate, 4> templates_;
};

}  // namespace tavelund
