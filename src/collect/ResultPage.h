#pragma once
// Reading one shop result page: the region that holds the result grid, and the four page
// templates that pull items and prices out of it.

#include <array>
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
    // that order and the first one that finds an item gives the rows, in page order: the n-th
    // item takes the n-th price (empty when there are fewer prices), an item without an id is
    // left out, and the address is "http://" + itemHost + "/item.htm?id=" + the id. Titles and
    // prices stand as matched.
    std::vector<ItemListRow> read(std::string_view region, std::string_view itemHost) const;

private:
    // Template t's expressions at t, in the order they are tried.
    std::array<CrawlerExpression, 4> itemExpressions_;
    std::array<CrawlerExpression, 4> priceExpressions_;
};

}  // namespace tavelund
