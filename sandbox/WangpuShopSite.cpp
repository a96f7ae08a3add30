/*
 * Builds the template's page fragments as byte strings: the hit count, the pager and one block per
 * listing. The Chinese literals go through utf8ToGbk once, at the first call that needs them, and
 * are kept in statics. Titles, prices and ids are joined in unchanged, so they must already be in
 * the page's encoding.
 */
#include "WangpuShopSite.h"

#include "text/Encoding.h"

namespace tavelund::sandbox {

std::string WangpuShopSite::countText(int itemCount) const {
    static const std::string kCount = utf8ToGbk("共搜索到<SPAN>");
    static const std::string kCountEnd = utf8ToGbk("</SPAN>个符合条件的商品。");
    return kCount + std::to_string(itemCount) + kCountEnd;
}

std::string WangpuShopSite::pagerText(int page, const std::string& pages) const {
    return "<B CLASS=\"ui-page-s-len\">" + std::to_string(page) + "/" + pages + "</B>";
}

std::string WangpuShopSite::listingText(const ShopListing& listing, bool showPrice,
                                        const std::string& itemHost) const {
    static const std::string kNoPrice = utf8ToGbk("<EM>暂无报价</EM>");
    // One address serves both the picture and the name anchor: id 123 gives a link ending in
    // "&id=123" and the picture "/pic/123.jpg".
    const std::string link =
        "http://" + itemHost + "/item.htm?spm=a1z10.3.w4011&id=" + listing.itemId;
    return "<DL CLASS=\"item\">\n<DT CLASS=\"photo\"><A HREF=\"" + link +
           "\" TARGET=\"_blank\"><IMG SRC=\"/pic/" + listing.itemId +
           ".jpg\"></A></DT>\n<DD CLASS=\"detail\">\n<A CLASS=\"item-name\" HREF=\"" + link +
           "\" TARGET=\"_blank\">" + listing.title + "</A>\n<DIV CLASS=\"cprice-area\">" +
           (showPrice ? "<SPAN CLASS=\"symbol\">&yen;</SPAN><SPAN CLASS=\"c-price\">" +
                            listing.price + "</SPAN>"
                      : kNoPrice) +
           "</DIV>\n</DD>\n</DL>\n";
}

}  // namespace tavelund::sandbox
