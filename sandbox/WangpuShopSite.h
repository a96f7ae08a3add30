#pragma once
// The template "旺铺" (host "wangpu.localhost"), written in upper-case tags: "item-name"
// anchors whose link ends with the id, "c-price" spans, the pager "<B
// CLASS="ui-page-s-len">p/P</B>".

#include "ShopSite.h"

namespace tavelund::sandbox {

class WangpuShopSite : public ShopSite {
public:
    using ShopSite::ShopSite;

protected:
    std::string countText(int itemCount) const override;
    std::string pagerText(int page, const std::string& pages) const override;
    std::string listingText(const ShopListing& listing, bool showPrice,
                            const std::string& itemHost) const override;
};

}  // namespace tavelund::sandbox
