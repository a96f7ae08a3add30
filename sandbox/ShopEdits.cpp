/*
 * Keeps the edited shop as a list of changes laid over the fixed definition "tiny", never altering
 * the definition. editShop records changes in a ShopEdits that the caller owns; the other
 * functions read it on each call, so a change shows in the next page or record. They share one
 * numbering of places, from 1 to 4 + added, which decides the ids that exist.
 */
#include "ShopEdits.h"

#include <charconv>

#include "text/Encoding.h"

namespace tavelund::sandbox {
namespace {

const ShopDefinition& editedShop() {
    return shopDefinition("tiny");
}

// "150001NN" for the n-th item of the page, from 1.
std::string itemIdAt(int place) {
    // For the ids 15000101 onwards the shop's number is 15: 15 * 100 * 100 + 1 = 150001, then *
    // 100 + 1 = 15000101 for place 1.
    const int id = ((editedShop().number * 100) * 100 + 1) * 100 + place;
    return std::to_string(id);
}

// Finds the place by building each id in turn and comparing text, so an id of another shop or
// beyond the added items gives nothing. Places 1 to 4 come from the definition's first page. Later
// ones are made up from the place alone: place 5 costs "50.00" and has 5 at the end of its title.
std::optional<ShopListing> listingBefore(std::string_view itemId, const ShopEdits& edits) {
    for (int place = 1; place <= 4 + edits.added; ++place) {
        if (itemIdAt(place) != itemId) {
            continue;
        }
        if (place <= 4) {
            return resultPage(editedShop(), 0, 1).listings[static_cast<std::size_t>(place - 1)];
        }
        return ShopListing{std::string(itemId), utf8ToGbk("新上架宝贝 ") + std::to_string(place),
                           std::to_string(10 * place) + ".00"};
    }
    return std::nullopt;
}

}  // namespace

bool editShop(const Request& request, ShopEdits& edits) {
    if (const std::string added = request.query("add"); !added.empty()) {
        int count = 0;
        // Text that is no number leaves count at 0, and a negative one is raised to 0 below, so
        // both add nothing and return false. Additions pile up: add=2 sent twice makes the last id
        // 15000108.
        std::from_chars(added.data(), added.data() + added.size(), count);
        edits.added += std::max(count, 0);
        return count > 0;
    }
    const std::string itemId = request.query("item");
    // Checked before the map is touched, because operator[] below would create an entry for an
    // unknown id.
    if (!listingBefore(itemId, edits)) {
        return false;
    }
    // Reuses the entry of an earlier request, so edits of one item add up and a repeated one
    // replaces its old value; delist=0 puts the item back on the page.
    ItemEdit& edit = edits.items[itemId];
    bool changed = false;
    for (const auto& [name, value] : request.decodedQuery()) {
        changed = true;
        if (name == "delist") {
            edit.delisted = value == "1";
        } else if (name == "price") {
            edit.price = value;
        } else if (name == "title") {
            edit.title = value;
        } else if (name == "quantity") {
            edit.quantity = value;
        } else if (name == "sku_price") {
            edit.skuPrice = value;
        } else if (name == "skus") {
            edit.dropSku = value == "drop";
        } else if (name == "pictures") {
            edit.dropPicture = value == "drop";
        } else if (name == "description") {
            edit.longerDescription = value == "more";
        } else {
            changed = name == "item";
        }
    }
    return changed;
}

std::optional<ShopListing> editedListingOf(std::string_view itemId, const ShopEdits& edits) {
    std::optional<ShopListing> listing = listingBefore(itemId, edits);
    if (!listing) {
        return std::nullopt;
    }
    if (const auto found = edits.items.find(listing->itemId); found != edits.items.end()) {
        listing->price = found->second.price.value_or(listing->price);
        if (found->second.title) {
            // The edit holds UTF-8, while page text is put together in GBK.
            listing->title = utf8ToGbk(*found->second.title);
        }
    }
    return listing;
}

ShopResultPage editedShopPage(const ShopEdits& edits) {
    ShopResultPage page;
    for (int place = 1; place <= 4 + edits.added; ++place) {
        const std::string itemId = itemIdAt(place);
        const auto edit = edits.items.find(itemId);
        if (edit == edits.items.end() || !edit->second.delisted) {
            // The dereference always finds a listing, since the id comes from the same range of
            // places that listingBefore searches.
            page.listings.push_back(*editedListingOf(itemId, edits));
        }
    }
    // Every listing left on the page shows its price.
    page.pricesShown = page.listings.size();
    return page;
}

// Sets neither price nor title: the title must already be in the record, as the CDATA flag is
// worked out from it. An item without an entry stays wholly unchanged.
void applyItemEdit(CatalogueItem& item, const ShopEdits& edits) {
    const auto found = edits.items.find(item.numIid);
    if (found == edits.items.end()) {
        return;
    }
    const ItemEdit& edit = found->second;
    // As the catalogue writes such titles.
    item.titleInCdata = item.title.find_first_of("<>") != std::string::npos;
    if (edit.quantity) {
        (item.skus.empty() ? item.num : item.skus.front().quantity) = *edit.quantity;
    }
    if (edit.skuPrice && !item.skus.empty()) {
        item.skus.front().price = *edit.skuPrice;
    }
    // Quantity and price went to the first SKU and this takes the last, so with two or more SKUs
    // the edits do not meet.
    if (edit.dropSku && !item.skus.empty()) {
        item.skus.pop_back();
    }
    if (edit.dropPicture && !item.itemImgs.empty()) {
        item.itemImgs.pop_back();
    }
    if (edit.longerDescription) {
        // Inside CDATA the markup stands as it is; outside it must be escaped, so that an XML
        // parser yields the same paragraph either way.
        item.descTemplate += item.descInCdata ? "<p>new</p>" : "&lt;p&gt;new&lt;/p&gt;";
    }
}

}  // namespace tavelund::sandbox
