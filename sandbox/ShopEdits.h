#pragma once
// A shop that changes between two collections, for the tests of keeping a copied shop in step:
// "edited.localhost" lists the items of "tiny" (1 page, ids 15000101 to 15000104) as the control
// site's "/shop-edit" has changed them, and the gateway answers for them as changed.
//
//   /shop-edit?add=N                    N more items on the page (ids 15000105, 15000106, ...)
//   /shop-edit?item=ID&delist=1         the item leaves the page (the gateway still answers)
//   /shop-edit?item=ID&price=P          the listing's and the record's price (SKUs move with it)
//   /shop-edit?item=ID&title=T          the listing's and the record's title (UTF-8)
//   /shop-edit?item=ID&quantity=Q       the record's quantity (its first SKU's when it has SKUs)
//   /shop-edit?item=ID&sku_price=P      the record's first SKU's price
//   /shop-edit?item=ID&skus=drop        the record's last SKU removed
//   /shop-edit?item=ID&pictures=drop    the record's last main picture removed
//   /shop-edit?item=ID&description=more the record's description gains a paragraph
// "/reset" undoes them all.

#include <map>
#include <optional>
#include <string>

#include "Catalogue.h"
#include "Exchange.h"
#include "ShopCatalogue.h"

namespace tavelund::sandbox {

struct ItemEdit {
    bool delisted = false;
    std::optional<std::string> price;  // as a listing shows it
    std::optional<std::string> title;  // UTF-8
    std::optional<std::string> quantity;
    std::optional<std::string> skuPrice;
    bool dropSku = false;
    bool dropPicture = false;
    bool longerDescription = false;
};

struct ShopEdits {
    int added = 0;
    std::map<std::string, ItemEdit> items;  // by item id
};

// "/shop-edit": changes `edits` as the query says; false for a query that names no change.
bool editShop(const Request& request, ShopEdits& edits);

// The listing of an item of the edited shop, as changed: the shop's own or an added one;
// nothing for an id it does not list (a delisted item still has its listing).
std::optional<ShopListing> editedListingOf(std::string_view itemId, const ShopEdits& edits);

// The page of the edited shop.
ShopResultPage editedShopPage(const ShopEdits& edits);

// The record of an edited shop's item with its changes applied.
void applyItemEdit(CatalogueItem& item, const ShopEdits& edits);

}  // namespace tavelund::sandbox
