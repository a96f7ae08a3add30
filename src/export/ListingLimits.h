#pragma once
// The limits the listing tool and the marketplace set an item, as the open platform's item
// publishing and the tool's upload errors document them, and how an item line is held against
// them. Pictures' files are the package check's to open; their limits are in image/PictureFit.h.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/PackageFinding.h"

namespace tavelund {

inline constexpr std::size_t kTitleLimitBytes = 60;
inline constexpr std::size_t kDescriptionLeastCharacters = 5;      // more than this
inline constexpr std::size_t kDescriptionMostCharacters = 25'000;  // fewer than this
inline constexpr std::size_t kPropertyPictureLimit = 24;
inline constexpr std::string_view kColourPropertyId = "1627207";  // property pictures' only one
inline constexpr std::size_t kOuterIdLimitBytes = 64;
inline constexpr double kQuantityLimit = 900'000'000;
inline constexpr std::size_t kSkuPropertiesLimitBytes = 512;  // of each SKU
inline constexpr std::size_t kPropsLimitBytes = 549;
inline constexpr std::size_t kPropsLimitPairs = 35;
inline constexpr std::size_t kAliasLimitCharacters = 800;
inline constexpr std::size_t kInputStrLimitBytes = 3'999;

// A package's number ("12.50", "3"): the whole text one decimal number, or none.
std::optional<double> packageNumber(std::string_view text);

// A title cut to the limit at a character boundary: what is kept and what is cut off (empty
// when it fits).
struct TitleCut {
    std::string kept;
    std::string cutOff;
};
TitleCut cutTitle(std::string_view title);

// One SKU of the SKU text "price:quantity:outer id:pid:vid;pid:vid;...;" (a SKU starts with a
// piece of more than one ":", its properties' further pairs have one).
struct ListedSku {
    std::string price;
    std::string quantity;
    std::string outerId;
    std::string properties;
};
std::vector<ListedSku> listedSkus(std::string_view skuProps);

// The fields of an item line the limits read, as the package holds them (GBK).
struct ListedItem {
    int version = 5;
    std::string_view title;
    std::string_view desc;
    std::string_view picture;
    std::string_view props;
    std::string_view inputStr;
    std::string_view outerId;
    std::string_view propertyAlias;
    std::string_view num;
    std::string_view freightPayer;
    std::string_view expressFee;
    std::string_view postageId;
    const std::vector<ListedSku>& skus;
};

struct LimitBreach {
    FindingKind kind;
    std::string what;  // GBK: the field, what it holds and the limit
};

// Every limit the item breaks but those of the prices, the quantity's sign and the pictures'
// files (the package check's own).
std::vector<LimitBreach> limitBreaches(const ListedItem& item);

}  // namespace tavelund
