#include "export/ItemRecord.h"

#include <array>
#include <charconv>
#include <optional>
#include <utility>

#include "export/SellerRules.h"
#include "text/CharacterReferences.h"
#include "text/GbkText.h"

namespace tavelund {
namespace {

constexpr std::string_view kItem = "item_get_response/item/";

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

// The texts of the answer as the package needs them: references and entities decoded, what GBK
// cannot hold left out and noted in `leftOut`.
class AnswerTexts {
public:
    AnswerTexts(const XmlDocument& document, std::u32string& leftOut)
        : document_(document), leftOut_(leftOut) {}

    std::string operator()(const std::string& path) const {
        return decodeCharacterReferences(document_.text(path), &leftOut_);
    }
    std::string field(std::string_view name) const {
        return (*this)(std::string(kItem) + std::string(name));
    }
    int childCount(const std::string& path) const { return document_.childCount(path); }

private:
    const XmlDocument& document_;
    std::u32string& leftOut_;
};

// The SKUs the item still sells and their quantities added up; a deleted one ("delete") is not
// written. The sum is none when a quantity is not a whole number.
struct Skus {
    std::string text;
    int count = 0;
    std::optional<long long> quantitySum = 0;
};

std::optional<long long> wholeNumber(std::string_view text) {
    long long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || number < 0) {
        return std::nullopt;
    }
    return number;
}

// The SKUs in document order, built last first as the package tool expects the text to grow.
Skus skusOf(const AnswerTexts& texts, const PriceRule& priceRule, const StockRule& stockRule) {
    const std::string skus = std::string(kItem) + "skus";
    const int count = texts.childCount(skus);
    Skus result;
    for (int i = 1; i <= count; ++i) {
        const std::string sku = skus + "/@" + std::to_string(count + 1 - i);
        if (texts(sku + "/status") == "delete") {
            continue;
        }
        const std::string price = priceRule.apply(texts(sku + "/price"));
        const std::string quantity = stockRule.apply(texts(sku + "/quantity"));
        const std::string outerId = texts(sku + "/outer_id");
        const std::string properties = texts(sku + "/properties");
        result.text = trimSpaces(price + ":" + quantity + ":" + outerId + ":" + properties + ";" +
                                 result.text);
        ++result.count;
        const std::optional<long long> number = wholeNumber(quantity);
        result.quantitySum = result.quantitySum && number
                                 ? std::optional<long long>(*result.quantitySum + *number)
                                 : std::nullopt;
    }
    result.text += ";";
    return result;
}

// The item's quantity as the listing tool accepts it: the sum of its SKUs' quantities; without
// SKUs the stock rule's value, or the quantity read. When the SKUs' quantities do not add up
// (one is not a whole number), the quantity read.
std::string quantityOf(const Skus& skus, const std::string& num, const StockRule& stockRule) {
    if (skus.count == 0) {
        return stockRule.apply(num);
    }
    return skus.quantitySum ? std::to_string(*skus.quantitySum) : num;
}

}  // namespace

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
    ItemRecord record;
    const AnswerTexts texts(document, record.leftOut);
    const auto field = [&texts](std::string_view name) { return texts.field(name); };

    record.title = applyReplacements(cleanTitle(field("title")), options.exportOptions());
    record.cid = field("cid");
    // The source shop's own categories do not exist in the seller's shop.
    record.seller_cids.clear();
    record.state = field("location/state");
    record.city = field("location/city");
    record.price = priceRule.apply(field("price"));
    const Skus skus = skusOf(texts, priceRule, stockRule);
    record.num = quantityOf(skus, field("num"), stockRule);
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
    record.skuProps = skus.text;
    record.input_pids = field("input_pids");
    record.input_str = field("input_str");
    record.outer_id = field("outer_id");
    record.property_alias = field("property_alias") + ";";
    return record;
}

}  // namespace tavelund
