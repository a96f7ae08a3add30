#pragma once
// The template "普通" (host "normal.localhost", and "tiny", "nearmiss" and "vast"): permalink
// anchors whose title stands on a line of its own, prices after "&yen;</s>", the pager
// "<span class="page-info">p/P</span>". Only these shops show near misses (ShopQuirk).

#include "ShopSite.h"

namespace tavelund::sandbox {

class NormalShopSite : public ShopSite {
public:
    using ShopSite::ShopSite;

protected:
    std::string pagerText(int page, const std::string& pages) const override;
    std::string listingText(const ShopListing& listing, bool showPrice,
                            const std::string& itemHost) const override;
};

}  // namespace tavelund::sandbox
