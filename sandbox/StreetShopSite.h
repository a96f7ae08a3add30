#pragma once
// The template "店铺街" (host "street.localhost"): anchors titled by their title attribute,
// prices "<strong>N 元</strong>", the pager "<span class="page-info">p/P</span>".

#include "ShopSite.h"

namespace tavelund::sandbox {

class StreetShopSite : public ShopSite {
public:
    using ShopSite::ShopSite;

protected:
    std::string pagerText(int page, const std::string& pages) const override;
    std::string listingText(const ShopListing& listing, bool showPrice,
                            const std::string& itemHost) const override;
};

}  // namespace tavelund::sandbox
