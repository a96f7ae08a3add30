/*
 * Writes the pager and the listing blocks of one page template, which ShopSite::page calls for and
 * joins into the page.
 */
#include "StreetShopSite.h"

#include "text/Encoding.h"

namespace tavelund::sandbox {

std::string StreetShopSite::pagerText(int page, const std::string& pages) const {
    // The total is text and is copied unchanged, so page 2 of "7" reads "2/7".
    return "<span class=\"page-info\">" + std::to_string(page) + "/" + pages + "</span>";
}

std::string StreetShopSite::listingText(const ShopListing& listing, bool showPrice,
                                        const std::string& itemHost) const {
    // Converted once and kept in GBK, since they are joined with the listing's title and
    // ShopSite::page expects GBK.
    static const std::string kYuan = utf8ToGbk(" 元");
    static const std::string kNoPrice = utf8ToGbk("<em>暂无报价</em>");
    // Two spaces before "href", as the template has them.
    return "<li class=\"item\">\n<a title=\"" + listing.title + "\"  href=\"http://" + itemHost +
           "/item.htm?id=" + listing.itemId + "\" target=\"_blank\"><img src=\"/pic/" +
           listing.itemId + ".jpg\"></a>\n<p class=\"price\">" +
           (showPrice ? "<strong>" + listing.price + kYuan + "</strong>" : kNoPrice) +
           "</p>\n</li>\n";
}

}  // namespace tavelund::sandbox
