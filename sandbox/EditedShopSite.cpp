/*
 * Serves the one shop page that editedShopPage builds from the shared edits, rebuilding it on each
 * call; page and item count come from the same builder, so they agree.
 */
#include "EditedShopSite.h"

namespace tavelund::sandbox {

// Keeps a reference, so the state must outlive the site.
EditedShopSite::EditedShopSite(const MarketState& state)
    : NormalShopSite(shopDefinition("tiny")), state_(state) {}

bool EditedShopSite::handles(const Request& request) const {
    return request.host() == "edited.localhost";
}

ShopResultPage EditedShopSite::resultPageOf(int category, int page) const {
    return category == 0 && page == 1 ? editedShopPage(state_.shopEdits) : ShopResultPage{};
}

int EditedShopSite::itemCountIn(int category) const {
    return category == 0 ? static_cast<int>(editedShopPage(state_.shopEdits).listings.size()) : 0;
}

}  // namespace tavelund::sandbox
