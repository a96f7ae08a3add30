#include "NormalShopSite.h"

#include "text/Encoding.h"

namespace tavelund::sandbox {

std::string NormalShopSite::pagerText(int page, const std::string& pages) const {
    return "<span class=\"page-info\">" + std::to_string(page) + "/" + pages + "</span>";
}

std::string NormalShopSite::listingText(const ShopListing& listing, bool showPrice,
                                        const std::string& itemHost) const {
    static const std::string kNoPrice = utf8ToGbk("<em>暂无报价</em>");
    // An id in the middle of the link is followed by "&"; the crawler finds none after an id last.
    // A near miss lacks the empty style attribute the template asks for.
    const std::string link =
        listing.idLast ? "http://" + itemHost + "/item.htm?spm=a1z10.1&id=" + listing.itemId
                       : "http://" + itemHost + "/item.htm?id=" + listing.itemId + "&ns=1";
    return "<div class=\"item\">\n<div class=\"pic\"><img src=\"/pic/" + listing.itemId +
           ".jpg\" alt=\"\"></div>\n<a target=\"_blank\" href=\"" + link +
           (listing.nearMiss ? "\" class=\"permalink\">\n"
                             : "\" class=\"permalink\" style=\"\">\n") +
           listing.title + "\n        </a>\n<div class=\"price\">" +
           (showPrice ? "<s>&yen;</s><strong>" + listing.price + "</strong>\n" : kNoPrice) +
           "</div>\n</div>\n";
}

}  // namespace tavelund::sandbox
