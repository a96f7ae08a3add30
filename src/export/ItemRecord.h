#pragma once
// The values of one item as the package line needs them, read from the gateway's answer,
// cleaned and mapped to the codes of the package format. All texts are GBK.

#include <string>

#include "api/XmlDocument.h"
#include "core/FrontEnd.h"

namespace tavelund {

struct ItemRecord {
    std::string title;  // cleaned, then the replacement pairs applied
    std::string cid;
    std::string seller_cids;
    std::string state;
    std::string city;
    std::string price;  // the price rule applied
    std::string num;
    std::string features;
    std::string item_size;
    std::string item_weight;
    std::string valid_thru;
    std::string freight_payer;  // the package version's code
    std::string ems_fee;
    std::string express_fee;
    std::string post_fee;
    std::string list_time;
    std::string props;  // ends with ";"
    std::string modified;
    std::string approve_status;  // "100" empty, "200" on sale, else as read
    std::string has_warranty;    // "1" or "0"
    std::string skuProps;        // "price:quantity:outer id:properties;" per SKU, then ";"
    std::string input_pids;
    std::string input_str;
    std::string outer_id;
    std::string property_alias;  // followed by ";"
    std::string desc;            // set by the description stage
    std::string picture;         // set by the picture stage
    // The characters GBK cannot hold (an emoji) that the texts above left out, in the order met;
    // never written into the package.
    std::u32string leftOut;

    friend bool operator==(const ItemRecord&, const ItemRecord&) = default;

    // Fills every field but `desc` and `picture` from the answer in `document`, in the order of
    // the fields. The price and stock rules and the replacement pairs read `options` at the moment
    // each value is made. An answer without an item gives an empty `title`.
    //
    // Every text is first decoded (decodeCharacterReferences): character references and the five
    // entities, what GBK cannot hold left out and noted in `leftOut`. `seller_cids` stays empty:
    // they name categories of the source shop. SKUs marked "delete" are left out, and `num` is the
    // sum of the SKUs' quantities after the stock rule (without SKUs: the stock rule applied to the
    // item's quantity), as the listing tool refuses an item whose quantity differs from its SKUs'.
    static ItemRecord read(const XmlDocument& document, int packageVersion,
                           const OptionsSource& options);
};

// The title with "&amp;", "amp;", "&apos;", "*", "|", "<", ">", "." and "?" replaced in this order
// (one space, nothing, "'", then a space each), stepping over double-byte characters; not trimmed.
std::string cleanTitle(std::string_view title);

// The package's code of the gateway's "freight_payer" for `packageVersion`: "seller" 2 in 4.x and
// 1 in 5.x, "buyer" the other, nothing "0", any other word as it is.
std::string freightPayerCode(const std::string& payer, int packageVersion);

}  // namespace tavelund
