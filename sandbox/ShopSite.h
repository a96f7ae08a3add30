#pragma once
// A shop of the sandbox marketplace at "<name>.localhost": its search page and category pages in
// one of the crawler's four page templates. The shop sites differ only in their markup.
//   /search.htm            the whole shop, or a category by "scid" or "catId"; page "pageNum"
//   /category-N.htm        category N ("pageNum" too)
// With "pageDelay=N" a page asked for by a non-empty "pageNum" answers after N milliseconds, so a
// test can hold a crawl's pages while the recognition's own page comes at once. Categories and
// items: ShopCatalogue.h.
// Each page shows the count text, a sort bar with "排序", the listings, the pager and the jump
// box "到第"; a category the shop lacks gives a count of 0 and no pager. Pages are GBK or UTF-8,
// declared as the shop's definition says (PageCharset).

#include <string>

#include "ShopCatalogue.h"
#include "Site.h"

namespace tavelund::sandbox {

class ShopSite : public Site {
public:
    explicit ShopSite(const ShopDefinition& shop);
    bool handles(const Request& request) const override;
    Response handle(const Request& request) override;

protected:
    // "共搜索到<span>N</span>个符合条件的商品。"
    virtual std::string countText(int itemCount) const;
    // `pages`: what the pager claims, the real number unless the shop's definition says otherwise.
    virtual std::string pagerText(int page, const std::string& pages) const = 0;
    // One item's block; `itemHost` is "item.localhost:<port>" (the port this page was asked on).
    virtual std::string listingText(const ShopListing& listing, bool showPrice,
                                    const std::string& itemHost) const = 0;
    // What a page lists and what the count text says: the shop's definition's, unless a shop
    // that changes says otherwise.
    virtual ShopResultPage resultPageOf(int category, int page) const;
    virtual int itemCountIn(int category) const;

private:
    std::string page(int category, int page, const std::string& itemHost) const;

    ShopDefinition shop_;
};

}  // namespace tavelund::sandbox
