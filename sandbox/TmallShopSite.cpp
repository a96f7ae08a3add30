/*
 * Writes the pager and listing blocks of another page template for ShopSite::page, in GBK. Unlike
 * a template that titles its links by attribute, this one gives the title as the text of a second
 * link.
 */
#include "TmallShopSite.h"

#include "text/Encoding.h"

namespace tavelund::sandbox {

// The current page and the claimed total share one element: page 3 of "12" reads "3/12".
std::string TmallShopSite::pagerText(int page, const std::string& pages) const {
    return "<b class=\"ui-page-s-len\">" + std::to_string(page) + "/" + pages + "</b>";
}

std::string TmallShopSite::listingText(const ShopListing& listing, bool showPrice,
                                       const std::string& itemHost) const {
    static const std::string kSales = utf8ToGbk("总销量：");
    static const std::string kNoPrice = utf8ToGbk("<em>暂无报价</em>");
    // Picture and title use the same link. More parameters follow the id, so a reader must end the
    // id at the "&".
    const std::string link =
        "http://" + itemHost + "/item.htm?id=" + listing.itemId + "&rn=a7f3&abbucket=3";
    // The item id appears as data-id, in both links and in the picture's path. The sales figure is
    // the same for every listing, while the price gives way to kNoPrice when showPrice is false.
    return "<dl class=\"item\" data-id=\"" + listing.itemId +
           "\">\n<dt class=\"photo\"><a href=\"" + link + "\" target=\"_blank\"><img src=\"/pic/" +
           listing.itemId +
           ".jpg\"></a></dt>\n<dd class=\"detail\">\n<a class=\"item-name\" "
           "data-spm-anchor-id=\"a220o.1000855\" href=\"" +
           link + "\" target=\"_blank\">" + listing.title + "</a>\n<div class=\"cprice-area\">" +
           (showPrice ? "<span class=\"symbol\">&yen;</span><span class=\"c-price\">" +
                            listing.price + "</span>"
                      : kNoPrice) +
           "</div>\n<div class=\"sale-area\">" + kSales +
           "<span class=\"sale-num\">128</span></div>\n</dd>\n</dl>\n";
}

}  // namespace tavelund::sandbox
