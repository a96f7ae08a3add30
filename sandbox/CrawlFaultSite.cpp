/*
 * Serves three shops whose result pages go wrong in a fixed pattern, to try a crawler against. The
 * remainder of the page number picks the behaviour, so a given page fails the same way each time
 * it is asked for. Pages meant to be readable come from a `NormalShopSite` held for the rough and
 * the broken shop; the empty shop's pages are built here. `roughPageReads` and `brokenPageReads`
 * state the same pattern as the handlers and must change with them.
 */
#include "CrawlFaultSite.h"

#include <charconv>

#include "NormalShopSite.h"
#include "text/Encoding.h"

namespace tavelund::sandbox {
namespace {

constexpr std::string_view kRoughHost = "rough.localhost";
constexpr std::string_view kEmptyHost = "empty.localhost";
constexpr std::string_view kBrokenHost = "broken.localhost";

// Falls back to page 1 when the text is missing, is no number or overflows, because `from_chars`
// then leaves `page` untouched. Trailing characters are ignored: "3x" is page 3.
int pageAsked(const Request& request) {
    const std::string text = request.query("pageNum");
    int page = 1;
    std::from_chars(text.data(), text.data() + text.size(), page);
    return page;
}

// A result page of GBK with the count text, the sort bar, `items` and the pager of `page`.
std::string resultPageText(int itemCount, const std::string& items, int page, int pageCount) {
    // The fixed texts are converted once and kept. `items` is joined to them byte for byte, so it
    // must already be GBK.
    static const std::string kHead = utf8ToGbk(
        "<html><head><meta charset=\"gbk\"><title>宝贝搜索</title></head><body>\n"
        "<div class=\"search-result\">共搜索到<span>");
    static const std::string kSortBar =
        utf8ToGbk("</span>个符合条件的商品。</div>\n<div class=\"filter\">排序：人气 价格</div>\n");
    static const std::string kJumpBox = utf8ToGbk(" 到第<input type=\"text\" size=\"3\">页");
    return kHead + std::to_string(itemCount) + kSortBar + items +
           "<div class=\"pagination\"><span class=\"page-info\">" + std::to_string(page) + "/" +
           std::to_string(pageCount) + "</span>" + kJumpBox + "</div>\n</body></html>\n";
}

// The page's items in markup none of the crawler's templates knows.
std::string otherLayout(int page) {
    std::string items = "<ul class=\"products\">\n";
    // The listings are the shop's own for that page, so the ids, titles and prices are there and
    // just the markup around them differs.
    for (const ShopListing& listing : resultPage(roughShop(), 0, page).listings) {
        items += "<li data-id=\"" + listing.itemId + "\"><a href=\"/item.htm?id=" + listing.itemId +
                 "\">" + listing.title + "</a><em>" + listing.price + "</em></li>\n";
    }
    return resultPageText(roughShop().shopPages * 4, items + "</ul>\n", page,
                          roughShop().shopPages);
}

}  // namespace

const ShopDefinition& roughShop() {
    static const ShopDefinition shop{"rough", 16, 12, {}, ""};
    return shop;
}

// Pages 1, 4, 5 and 8 read; 2, 3, 6 and 7 do not. Page 4 counts as readable although `roughPage`
// sends it in another encoding.
bool roughPageReads(int page) {
    return page % 4 == 1 || page % 4 == 0;
}

const ShopDefinition& brokenShop() {
    static const ShopDefinition shop{"broken", 17, 6, {}, ""};
    return shop;
}

// Pages 1, 4 and 7 read; the two after each of them fail.
bool brokenPageReads(int page) {
    return page % 3 == 1;
}

CrawlFaultSite::CrawlFaultSite()
    : rough_(std::make_unique<NormalShopSite>(roughShop())),
      broken_(std::make_unique<NormalShopSite>(brokenShop())) {}

// Defined here because `unique_ptr` needs the complete `NormalShopSite` to delete it, and its
// header is included above.
CrawlFaultSite::~CrawlFaultSite() = default;

bool CrawlFaultSite::handles(const Request& request) const {
    const std::string host = request.host();
    return host == kRoughHost || host == kEmptyHost || host == kBrokenHost;
}

Response CrawlFaultSite::handle(const Request& request) {
    const std::string host = request.host();
    if (host == kBrokenHost) {
        return brokenPage(request);
    }
    // Whatever is left after the other two hosts is taken for the empty shop, which relies on
    // `handles` having let the request through.
    return host == kRoughHost ? roughPage(request) : emptyPage(request);
}

Response CrawlFaultSite::roughPage(const Request& request) {
    if (request.query("pageNum").empty()) {
        return rough_->handle(request);
    }
    const int page = pageAsked(request);
    switch (page % 4) {
        case 2:
            return Response::delivered(Response::Delivery::Hang);
        case 3:
            return Response::content("text/html; charset=gbk", otherLayout(page));
        case 0: {
            Response response = rough_->handle(request);
            // Body and declared charset change together; with one alone the Chinese text would be
            // decoded wrongly. The assignment replaces the whole header list, not just the content
            // type.
            response.body = gbkToUtf8(response.body);
            response.headers = {{"Content-Type", "text/html; charset=utf-8"}};
            return response;
        }
        default:
            return rough_->handle(request);
    }
}

// Any page number gives a count of 0 and no items, yet the pager still announces `kEmptyShopPages`
// pages.
Response CrawlFaultSite::emptyPage(const Request& request) const {
    return Response::content("text/html; charset=gbk",
                             resultPageText(0, "", pageAsked(request), kEmptyShopPages));
}

Response CrawlFaultSite::brokenPage(const Request& request) {
    const int page = pageAsked(request);
    if (request.query("pageNum").empty() || brokenPageReads(page)) {
        return broken_->handle(request);
    }
    // Page 2 or 5 ends here with a 500; page 3 or 6 falls through to the 404.
    if (page % 3 == 2) {
        return Response::content(
            "text/html", "<html><body><h1>500 Internal Server Error</h1></body></html>", 500);
    }
    return Response::content("text/html", "<html><body><h1>404 Not Found</h1></body></html>", 404);
}

}  // namespace tavelund::sandbox
