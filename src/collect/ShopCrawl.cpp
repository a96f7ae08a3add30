#include "collect/ShopCrawl.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "text/Encoding.h"
#include "text/GbkText.h"
#include "text/NumberText.h"

namespace tavelund {
namespace {

// The pages text's value as a page count: anything within 1e-7 of zero, or not a number, is 0;
// a fraction is cut off, and a value beyond what an int holds stops at its limit.
int pageCountOf(std::string_view pagesText) {
    const double value = readNumber(pagesText);
    if (std::fabs(value) <= 1e-7) {
        return 0;
    }
    constexpr double kMax = std::numeric_limits<int>::max();
    constexpr double kMin = std::numeric_limits<int>::min();
    return static_cast<int>(std::trunc(std::clamp(value, kMin, kMax)));
}

}  // namespace

ShopCategory categoryOf(std::string_view address) {
    ShopCategory category;
    if (containsText(address, "scid=")) {
        category = {1, trimSpaces(textBetweenIgnoringCase(address, "&scid=", "&"))};
    }
    if (containsText(address, "catId=")) {
        category = {2, trimSpaces(textBetweenIgnoringCase(address, "&catId=", "&"))};
    }
    if (containsText(address, "category-")) {
        category = {2, trimSpaces(textBetweenIgnoringCase(address, "category-", "."))};
    }
    if (containsText(address, "searcy_type")) {
        category = {3, trimSpaces(address)};
    }
    return category;
}

std::string pageAddress(CollectionMode mode, const ShopCrawl& crawl, int page) {
    const std::string number = std::to_string(page);
    const std::string stem = "http://" + crawl.shopHost + "/search.htm?&";
    if (mode == CollectionMode::Shop) {
        return stem + "pageNum=" + number;
    }
    if (mode != CollectionMode::List) {
        return {};
    }
    const std::string listTail = "&viewType=grid&orderType=_hotsell&pageNum=" + number;
    switch (crawl.categoryKind) {
        case 1:
            return stem + "search=y&scid=" + crawl.categoryFilter + listTail;
        case 2:
            return stem + "search=y&catId=" + crawl.categoryFilter + listTail;
        case 3:
            return crawl.categoryFilter + number;
        default:
            return {};
    }
}

PageCountText readPageCount(std::string_view page) {
    static const std::string kCountLeft = utf8ToGbk("共搜索到<span>");
    static const std::string kCountRight = utf8ToGbk("</span>个符合条件的商品。");
    PageCountText result;
    result.countText = trimSpaces(textBetweenIgnoringCase(page, kCountLeft, kCountRight));
    if (!result.countText.empty() &&
        result.countText.find_first_not_of("0123456789") == std::string::npos &&
        result.countText.size() < 10) {
        result.itemCount = std::stoi(result.countText);
    }
    std::string pager = textBetweenIgnoringCase(page, "<span class=\"page-info\">", "</span>");
    if (pager.empty()) {
        pager = textBetweenIgnoringCase(page, "<b class=\"ui-page-s-len\">", "</b>");
    }
    result.pagesText = textAfterLast(pager, "/");
    result.pageCount = pageCountOf(result.pagesText);
    return result;
}

}  // namespace tavelund
