/*
 * Turns a typed category address and a fetched page into the values a crawl runs on, and builds
 * the address of each result page from them. The kind and filter that categoryOf picks decide
 * which form pageAddress uses in list mode, while readPageCount settles how many pages there are
 * to ask for. Nothing here fetches.
 */
#include "collect/ShopCrawl.h"

#include <cmath>

#include "text/Encoding.h"
#include "text/GbkText.h"
#include "text/NumberText.h"

namespace tavelund {
namespace {

struct Pages {
    int count = 0;
    PageCountBound bound = PageCountBound::None;
};

// The pages to read for a pages text and an item count (-1 for none).
Pages pagesToRead(std::string_view pagesText, int itemCount) {
    const double value = readNumber(pagesText);
    // Written as a negation so that NaN, for which every comparison is false, ends here too with 0
    // pages.
    if (!(value > 1e-7)) {  // not a number either
        return {};
    }
    // The bounds are applied while the value is still a double, so a huge pager number is cut down
    // before the cast to int. "2.5" with 40 items gives 3 (RoundedUp), "50" with 12 items gives 12
    // (ItemCount), "20000" without a count gives 10000 (Cap).
    double pages = std::ceil(value);
    PageCountBound bound = pages == value ? PageCountBound::None : PageCountBound::RoundedUp;
    if (itemCount > 0 && pages > itemCount) {
        pages = itemCount;
        bound = PageCountBound::ItemCount;
    }
    if (pages > kMaxPageCount) {
        pages = kMaxPageCount;
        bound = PageCountBound::Cap;
    }
    return {static_cast<int>(pages), bound};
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
    // Shares kind 2 with "catId=": "category-77.htm" gives the filter "77".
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
    const std::string stem = crawl.scheme + "://" + crawl.shopHost + "/search.htm?&";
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
            // The number is appended bare, so the typed address has to end where a page number
            // belongs, as in "pageNum=".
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
    // At most nine digits pass, and 999999999 fits an int, so std::stoi cannot throw here. Any
    // other text leaves -1, which switches the item bound off.
    if (!result.countText.empty() &&
        result.countText.find_first_not_of("0123456789") == std::string::npos &&
        result.countText.size() < 10) {
        result.itemCount = std::stoi(result.countText);
    }
    std::string pager = textBetweenIgnoringCase(page, "<span class=\"page-info\">", "</span>");
    if (pager.empty()) {
        pager = textBetweenIgnoringCase(page, "<b class=\"ui-page-s-len\">", "</b>");
    }
    // A pager of "1/25" leaves "25".
    result.pagesText = textAfterLast(pager, "/");
    const Pages pages = pagesToRead(result.pagesText, result.itemCount);
    result.pageCount = pages.count;
    result.bound = pages.bound;
    return result;
}

}  // namespace tavelund
