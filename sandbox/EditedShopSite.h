#pragma once
// "edited.localhost": the shop whose items the control site changes (ShopEdits.h), in the
// template "普通".

#include "MarketState.h"
#include "NormalShopSite.h"

namespace tavelund::sandbox {

class EditedShopSite : public NormalShopSite {
public:
    explicit EditedShopSite(const MarketState& state);
    bool handles(const Request& request) const override;

protected:
    ShopResultPage resultPageOf(int category, int page) const override;
    int itemCountIn(int category) const override;

private:
    const MarketState& state_;
};

}  // namespace tavelund::sandbox
