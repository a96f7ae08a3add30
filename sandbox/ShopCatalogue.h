#pragma once
// What the sandbox's shops sell and how their result pages list it: deterministic data that the
// shop sites render in their page templates and that tests compute expected rows from.
//
// A shop's item ids are its number, then two digits of category, two of page and two of place:
// 11000203 is shop 11 ("normal"), the whole shop (category 0), page 2, third on the page.
// Category 0 is the whole shop with its own number of pages, four items a page; category N (1 to
// 60) has N pages of three items.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelund::sandbox {

// One item as a result page lists it; texts in GBK.
struct ShopListing {
    std::string itemId;
    std::string title;
    std::string price;    // as the page shows it
    bool idLast = false;  // its link ends with the id, so the crawler finds no id in it
    // Its markup misses the template's by one attribute, so the crawler finds no item in it.
    bool nearMiss = false;
};

struct ShopResultPage {
    std::vector<ShopListing> listings;  // in page order
    std::size_t pricesShown = 0;        // only the first ones show a price
    bool hasPagerMarker = true;         // "到第" follows the results
};

// Oddities on one page of the whole shop.
struct ShopQuirk {
    int page = 0;                   // 0: none
    bool lastIdLast = false;        // the page's last item links with its id last
    std::size_t missingPrices = 0;  // the last items show no price
    bool noPagerMarker = false;     // the page has no "到第"
    std::size_t nearMissPlace = 0;  // the listing at this place (from 1) is a near miss ("普通")
};

// How a shop writes its pages and where it says so.
enum class PageCharset {
    Gbk,           // GBK, declared in the Content-Type header and in a <meta> tag
    Utf8InHeader,  // UTF-8, declared only in the Content-Type header
    Utf8InMeta,    // UTF-8, declared only in a <meta charset> tag
};

struct ShopDefinition {
    std::string name;  // the host is name + ".localhost"
    int number;        // the first two digits of its item ids
    int shopPages;     // pages of the whole shop
    ShopQuirk quirk;
    std::string priceSuffix;  // after the number in the price cell; kept by the crawler
    PageCharset charset = PageCharset::Gbk;
    // What every pager claims after its "/"; empty: the real number of pages.
    std::string pagerPages = {};
};

constexpr int kMaxCategory = 60;

// "normal", "wangpu", "street", "tmall" (one per page template), "tiny" (one page), and the
// shops as some really serve their pages: "utf8" and "meta" (UTF-8 pages, declared in the header
// or only in a <meta> tag), "nearmiss" (one listing of page 2 whose markup misses the template by
// an attribute) and "vast" (one page whose pager claims 10^12 pages).
const std::vector<ShopDefinition>& shopDefinitions();
const ShopDefinition& shopDefinition(std::string_view name);

// Pages of a category (0: the whole shop); 0 for a category the shop does not have.
int pageCountOf(const ShopDefinition& shop, int category);
// Items of a category, as its count text says.
int itemCountOf(const ShopDefinition& shop, int category);
// Page `page` (from 1) of a category; no listings beyond its last page.
ShopResultPage resultPage(const ShopDefinition& shop, int category, int page);

// The listing an item id stands for, in any shop; nothing for an id no shop lists.
std::optional<ShopListing> listingOf(std::string_view itemId);

}  // namespace tavelund::sandbox
