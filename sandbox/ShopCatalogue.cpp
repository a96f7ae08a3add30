/*
 * Computes the shops' listings from a fixed table of shops instead of storing them. An item's id
 * is built from where it is listed, and its title and price are worked out from that id, so the
 * same item comes out the same however it is reached. listingOf takes an id apart and goes back
 * through resultPage, which applies the page limits and the quirks.
 */
#include "ShopCatalogue.h"

#include <array>
#include <charconv>

#include "text/Encoding.h"

namespace tavelund::sandbox {
namespace {

int listingsPerPage(int category) {
    return category == 0 ? 4 : 3;
}

std::string titleOf(int id) {
    // One title carries an HTML entity and one Latin letters, which the crawler keeps as they are.
    static const std::array<std::string, 5> kNames = {
        utf8ToGbk("韩版修身连衣裙"), utf8ToGbk("纯棉T恤 &amp; 短裤"), utf8ToGbk("加厚羊毛衫"),
        utf8ToGbk("复古牛仔裤"), utf8ToGbk("透气运动鞋")};
    // 100 is a multiple of 5, so the place on the page alone picks the name; the id after it makes
    // the titles differ.
    return kNames[static_cast<std::size_t>(id % 5)] + " " + std::to_string(id);
}

std::string priceOf(int id) {
    // For id 11000203 the cents are 3 and 110002 % 290 is 92, which gives "102.03". The whole part
    // stays between 10 and 299.
    const int cents = id % 100;
    return std::to_string(10 + id / 100 % 290) + "." + (cents < 10 ? "0" : "") +
           std::to_string(cents);
}

ShopListing listing(const ShopDefinition& shop, int category, int page, int place) {
    // Two digits a step hold only while category, page and place stay under 100.
    const int id = ((shop.number * 100 + category) * 100 + page) * 100 + place;
    return {std::to_string(id), titleOf(id), priceOf(id) + shop.priceSuffix, false};
}

}  // namespace

const std::vector<ShopDefinition>& shopDefinitions() {
    static const std::vector<ShopDefinition> shops = {
        {"normal", 11, 3, {.page = 2, .lastIdLast = true}, ""},
        {"wangpu", 12, 3, {}, ""},
        {"street", 13, 3, {.page = 2, .missingPrices = 2}, ""},
        {"tmall", 14, 3, {.page = 2, .noPagerMarker = true}, " "},
        {"tiny", 15, 1, {}, ""},
        {"utf8", 18, 3, {}, " ", PageCharset::Utf8InHeader},
        {"meta", 19, 3, {}, "", PageCharset::Utf8InMeta},
        {"nearmiss", 20, 3, {.page = 2, .nearMissPlace = 2}, ""},
        {"vast", 21, 1, {}, "", PageCharset::Gbk, "1000000000000"},
    };
    return shops;
}

const ShopDefinition& shopDefinition(std::string_view name) {
    for (const ShopDefinition& shop : shopDefinitions()) {
        if (shop.name == name) {
            return shop;
        }
    }
    // An unknown name gets the first shop, "normal", rather than an error.
    return shopDefinitions().front();
}

int pageCountOf(const ShopDefinition& shop, int category) {
    if (category == 0) {
        return shop.shopPages;
    }
    return category > 0 && category <= kMaxCategory ? category : 0;
}

int itemCountOf(const ShopDefinition& shop, int category) {
    return pageCountOf(shop, category) * listingsPerPage(category);
}

ShopResultPage resultPage(const ShopDefinition& shop, int category, int page) {
    ShopResultPage result;
    if (page < 1 || page > pageCountOf(shop, category)) {
        return result;
    }
    for (int place = 1; place <= listingsPerPage(category); ++place) {
        result.listings.push_back(listing(shop, category, page, place));
    }
    result.pricesShown = result.listings.size();
    // A quirk page of 0 matches nothing, since pages start at 1.
    if (category == 0 && page == shop.quirk.page) {
        result.listings.back().idLast = shop.quirk.lastIdLast;
        // Unsigned, so missingPrices may not exceed the page's four listings. For "street", 4 - 2
        // leaves prices on the first two.
        result.pricesShown -= shop.quirk.missingPrices;
        result.hasPagerMarker = !shop.quirk.noPagerMarker;
        if (shop.quirk.nearMissPlace > 0) {
            result.listings[shop.quirk.nearMissPlace - 1].nearMiss = true;
        }
    }
    return result;
}

std::optional<ShopListing> listingOf(std::string_view itemId) {
    int id = 0;
    const auto [end, error] = std::from_chars(itemId.data(), itemId.data() + itemId.size(), id);
    if (error != std::errc() || end != itemId.data() + itemId.size() || id <= 0) {
        return std::nullopt;
    }
    const int place = id % 100;
    const int page = id / 100 % 100;
    const int category = id / 10000 % 100;
    const int number = id / 1000000;
    for (const ShopDefinition& shop : shopDefinitions()) {
        if (shop.number == number && place >= 1 && place <= listingsPerPage(category)) {
            // 11000203 splits into place 3, page 2, category 0 and shop 11, and is found at index
            // 2. For a category or page the shop does not have, resultPage lists nothing, which
            // turns the id away.
            const ShopResultPage listed = resultPage(shop, category, page);
            if (!listed.listings.empty()) {
                return listed.listings[static_cast<std::size_t>(place - 1)];
            }
        }
    }
    return std::nullopt;
}

}  // namespace tavelund::sandbox
