/*
 * Holds the fields of one item line against the listing limits and returns a breach for each rule
 * broken, or an empty list. limitBreaches runs the checks in a fixed order, and they all add to
 * one collector that is emptied at the end. The parsing helpers stand apart because other code
 * needs them too: the package check reads its numbers and SKUs with them, and the export cuts
 * titles to the same limit that is tested here.
 */
#include "export/ListingLimits.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "export/ItemRecord.h"
#include "text/GbkText.h"
#include "text/SystemTexts.h"

namespace tavelund {
namespace {

// Collects the breaches in the order found. take() moves the list out, so it comes last.
class Breaches {
public:
    void add(FindingKind kind, std::string what) { list_.push_back({kind, std::move(what)}); }
    // A text over its limit, counted in bytes or in characters.
    void length(Text name, std::string_view text, std::size_t limit, bool inCharacters) {
        const std::size_t count = inCharacters ? gbkCharacterCount(text) : text.size();
        // The limit itself is still allowed: an outer id of 64 bytes passes, one of 65 is
        // reported.
        if (count > limit) {
            const std::string unit =
                systemText(inCharacters ? Text::CheckCharacters : Text::CheckBytes);
            add(name == Text::CheckOuterIdName || name == Text::CheckSkuOuterIdName
                    ? FindingKind::OuterId
                    : FindingKind::Texts,
                systemText(Text::CheckTextTooLong, systemText(name), count, unit, limit, unit));
        }
    }
    std::vector<LimitBreach> take() { return std::move(list_); }

private:
    std::vector<LimitBreach> list_;
};

// Entries "name" + tag + ...  + "|;": the property pictures' tag is ":1:0:" in 4.x, ":2:0:" in
// 5.x, followed by the sales property ("1627207:28320").
void checkPropertyPictures(const ListedItem& item, Breaches& breaches) {
    const std::string_view tag = item.version == 4 ? ":1:0:" : ":2:0:";
    std::size_t count = 0;
    // Each entry ends at "|;", so text after the last "|;" is not looked at.
    for (std::size_t at = 0, end; (end = item.picture.find("|;", at)) != std::string_view::npos;
         at = end + 2) {
        const std::string_view entry = item.picture.substr(at, end - at);
        // The length is tested first, since substr throws when it starts past the end. An entry of
        // exactly 32 bytes gives an empty tag and is skipped.
        if (entry.size() < 32 || entry.substr(32, tag.size()) != tag) {
            continue;
        }
        ++count;
        const std::string_view properties = entry.substr(32 + tag.size());
        // For "1627207:28320" the part before the ':' is the property id, here the colour's. An
        // entry with the tag but no property counts towards the limit and is not reported here.
        if (!properties.empty() &&
            properties.substr(0, properties.find(':')) != kColourPropertyId) {
            breaches.add(FindingKind::PropertyPictures,
                         systemText(Text::CheckPropertyPictureNotColour, properties));
        }
    }
    if (count > kPropertyPictureLimit) {
        breaches.add(FindingKind::PropertyPictures,
                     systemText(Text::CheckPropertyPictureCount, count));
    }
}

void checkQuantity(const ListedItem& item, Breaches& breaches) {
    // A quantity that is no number or negative is the package check's own finding.
    const std::optional<double> num = packageNumber(item.num);
    if (!num || *num < 0) {
        return;
    }
    // The limit is tested first, so a number above it is never cast to long long, where it might
    // not fit. 2.5 is cast to 2, differs from itself and is reported.
    if (*num > kQuantityLimit || *num != static_cast<double>(static_cast<long long>(*num))) {
        breaches.add(FindingKind::Quantity, systemText(Text::CheckQuantityRange, item.num));
    }
    if (item.skus.empty()) {
        return;
    }
    double sum = 0;
    for (const ListedSku& sku : item.skus) {
        const std::optional<double> quantity = packageNumber(sku.quantity);
        if (!quantity || *quantity < 0) {
            // Without every SKU's quantity the sum means nothing. The package check reports the
            // bad one itself.
            return;
        }
        sum += *quantity;
    }
    // With a quantity of 10 and SKUs of 4 and 5, the sum 9 differs and is reported.
    if (sum != *num) {
        breaches.add(FindingKind::Quantity,
                     systemText(Text::CheckQuantityNotSkuSum, item.num,
                                std::to_string(static_cast<long long>(sum))));
    }
}

}  // namespace

std::optional<double> packageNumber(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that doesn't belong to the number, so its end must
    // be the text's end: "12.50" passes, "12abc" gives none. A leading minus is read, which leaves
    // negative values to the callers.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

TitleCut cutTitle(std::string_view title) {
    // 59 one-byte letters and a two-byte character make 61 bytes, and 59 are kept, because 60
    // would split the character.
    const std::size_t kept = gbkPrefixLength(title, kTitleLimitBytes);
    return {std::string(title.substr(0, kept)), std::string(title.substr(kept))};
}

std::vector<ListedSku> listedSkus(std::string_view skus) {
    // "12.5:3:A1:1627207:28320;20509:28314;" gives one SKU: the first piece has four ':' and opens
    // it, the second has one and extends its properties to "1627207:28320;20509:28314".
    std::vector<ListedSku> parsed;
    for (std::string_view rest = skus; !rest.empty();) {
        const std::size_t end = std::min(rest.find(';'), rest.size());
        const std::string_view piece = rest.substr(0, end);
        // The last piece may lack its ';', and then end + 1 would remove more than is left.
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (std::ranges::count(piece, ':') > 1) {
            const std::size_t first = piece.find(':');
            const std::size_t second = piece.find(':', first + 1);
            const std::size_t third = piece.find(':', second + 1);
            // A piece with just two ':' has no third one, so the outer id runs to its end and the
            // properties stay empty.
            parsed.push_back({std::string(piece.substr(0, first)),
                              std::string(piece.substr(first + 1, second - first - 1)),
                              std::string(piece.substr(second + 1, third == std::string_view::npos
                                                                       ? std::string_view::npos
                                                                       : third - second - 1)),
                              third == std::string_view::npos
                                  ? std::string()
                                  : std::string(piece.substr(third + 1))});
        } else if (!piece.empty() && !parsed.empty()) {
            // A piece that comes before the first SKU has nothing to extend and is dropped.
            parsed.back().properties += ";" + std::string(piece);
        }
    }
    return parsed;
}

std::vector<LimitBreach> limitBreaches(const ListedItem& item) {
    Breaches breaches;
    if (item.title.size() > kTitleLimitBytes) {
        breaches.add(FindingKind::Title, systemText(Text::CheckTitleTooLong, item.title.size()));
    }
    const std::size_t descCharacters = gbkCharacterCount(item.desc);
    // Both bounds are themselves outside the range: 5 and 25,000 characters are reported, 6 and
    // 24,999 pass.
    if (descCharacters <= kDescriptionLeastCharacters ||
        descCharacters >= kDescriptionMostCharacters) {
        breaches.add(FindingKind::Description,
                     systemText(Text::CheckDescriptionLength, descCharacters));
    }
    checkPropertyPictures(item, breaches);
    breaches.length(Text::CheckOuterIdName, item.outerId, kOuterIdLimitBytes, false);
    for (const ListedSku& sku : item.skus) {
        breaches.length(Text::CheckSkuOuterIdName, sku.outerId, kOuterIdLimitBytes, false);
        breaches.length(Text::CheckSkuPropertiesName, sku.properties, kSkuPropertiesLimitBytes,
                        false);
    }
    checkQuantity(item, breaches);
    breaches.length(Text::CheckPropsName, item.props, kPropsLimitBytes, false);
    // Pairs are counted by their ':', so "1627207:28320;20509:28314" is two.
    const auto pairs = static_cast<std::size_t>(
        std::ranges::count_if(item.props, [](char c) { return c == ':'; }));
    if (pairs > kPropsLimitPairs) {
        breaches.add(FindingKind::Texts, systemText(Text::CheckPropsPairs, pairs));
    }
    breaches.length(Text::CheckAliasName, item.propertyAlias, kAliasLimitCharacters, true);
    breaches.length(Text::CheckInputStrName, item.inputStr, kInputStrLimitBytes, false);
    const bool buyerPays = item.freightPayer == freightPayerCode("buyer", item.version);
    // A postage id of "0" counts as no template. The breach needs all three: the buyer pays, no
    // express fee and no template.
    const bool template_ = !item.postageId.empty() && item.postageId != "0";
    if (buyerPays && item.expressFee.empty() && !template_) {
        breaches.add(FindingKind::Freight, systemText(Text::CheckFreight));
    }
    return breaches.take();
}

}  // namespace tavelund
