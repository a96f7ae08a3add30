#include "export/ItemRecord.h"

#include <array>
#include <utility>

#include "export/SellerRules.h"
#include "text/GbkText.h"

namespace tavelund {
namespace {

constexpr std::string_view kItem = "item_get_response/item/";

std::string freightPayerCode(const std::string& payer, int packageVersion) {
    const bool version4 = packageVersion == 4;
    if (payer == "seller") {
        return version4 ? "2" : "1";
    }
    if (payer == "buyer") {
        return version4 ? "1" : "2";
    }
    if (payer.empty()) {
        return "0";
    }
    return payer;
}

std::string approveStatusCode(const std::string& status) {
    if (status.empty()) {
        return "100";
    }
    if (status == "onsale") {
        return "200";
    }
    return status;
}

// One ";" closes the property list, unless the text already ends with one.
std::string closedProps(std::string props) {
    if (!props.ends_with(';')) {
        props += ';';
    }
    return props;
}

// The SKUs in document order, built last first as the package tool expects the text to grow.
std::string skuText(const XmlDocument& document, const PriceRule& priceRule,
                    const StockRule& stockRule) {
    const std::string skus = std::string(kItem) + "skus";
    const int count = document.childCount(skus);
    std::string text;
    for (int i = 1; i <= count; ++i) {
        const std::string sku = skus + "/@" + std::to_string(count + 1 - i);
        const std::string price = priceRule.apply(document.text(sku + "/price"));
        const std::string quantity = stockRule.apply(document.text(sku + "/quantity"));
        const std::string outerId = document.text(sku + "/outer_id");
        const std::string properties = document.text(sku + "/properties");
        text = trimSpaces(price + ":" + quantity + ":" + outerId + ":" + properties + ";" + text);
    }
    return text + ";";
}

}  // namespace

std::string cleanTitle(std::string_view title) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kCleaning{{
        {"&amp;", " "},
        {"amp;", ""},
        {"&apos;", "'"},
        {"*", " "},
        {"|", " "},
        {"<", " "},
        {">", " "},
        {".", " "},
        {"?", " "},
    }};
    std::string cleaned(title);
    for (const auto& [from, to] : kCleaning) {
        cleaned = replaceAll(cleaned, from, to);
    }
    return cleaned;
}

ItemRecord ItemRecord::read(const XmlDocument& document, int packageVersion,
                            const OptionsSource& options) {
    const PriceRule priceRule(options);
    const StockRule stockRule(options);
    const auto field = [&document](std::string_view name) {
        return document.text(std::string(kItem) + std::string(name));
    };

    ItemRecord record;
    record.title = applyReplacements(cleanTitle(field("title")), options.exportOptions());
    record.cid = field("cid");
    record.seller_cids = field("seller_cids");
    record.state = field("location/state");
    record.city = field("location/city");
    record.price = priceRule.apply(field("price"));
    record.num = field("num");
    record.features = field("features");
    record.item_size = field("item_size");
    record.item_weight = field("item_weight");
    record.valid_thru = field("valid_thru");
    record.freight_payer = freightPayerCode(field("freight_payer"), packageVersion);
    record.ems_fee = field("ems_fee");
    record.express_fee = field("express_fee");
    record.post_fee = field("post_fee");
    record.list_time = field("list_time");
    record.props = closedProps(field("props"));
    record.modified = field("modified");
    record.approve_status = approveStatusCode(field("approve_status"));
    record.has_warranty = std::string(field("has_warranty") == "true" ? "1" : "0");
    record.skuProps = skuText(document, priceRule, stockRule);
    record.input_pids = field("input_pids");
    record.input_str = field("input_str");
    record.outer_id = field("outer_id");
    record.property_alias = field("property_alias") + ";";
    return record;
}

}  // namespace tavelund
