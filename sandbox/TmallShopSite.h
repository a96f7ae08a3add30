#pragma once
// The template "新天猫" (host "tmall.localhost"): "item-name" anchors with an attribute before
// the link and the id followed by more parameters, "c-price" spans, the pager
// "<b class="ui-page-s-len">p/P</b>".

#include "ShopSite.h"

namespace tavelund::sandbox {

class TmallShopSite : public ShopSite {
public:
    using ShopSite::ShopSite;

protected:
    std::string pagerText(int page, const std::string& pages) const override;
    std::string listingText(const ShopListing& listing, bool showPrice,
                            const std::string& itemHost) const override;
};

}  // namespace tavelund::sandbox
