#pragma once
// Items as the marketplace gives them that the listing tool would refuse, one case each, so that
// an export and the package check meet every limit: pictures of a few megabytes and 3000 x 3000
// pixels, WebP pictures served as ".jpg", a title over 60 bytes, a description over 25,000
// characters, more than 24 property pictures, an item the buyer pays the freight of without fees.

#include <optional>
#include <string>
#include <string_view>

#include "Catalogue.h"

namespace tavelund::sandbox {

enum class LimitCase {
    LargePictures,         // five main pictures of 3000 x 3000, 1 to 4 MB each (JPEG, quality 85)
    WebPPictures,          // three main pictures in WebP under ".jpg" addresses
    LongTitle,             // 40 Chinese characters: 80 bytes
    LongDescription,       // 28,000 characters
    ManyPropertyPictures,  // 26 pictures of the colour property
    BuyerPaysWithoutFees,  // "buyer", no post, express or EMS fee
};
inline constexpr LimitCase kLimitCases[] = {
    LimitCase::LargePictures,   LimitCase::WebPPictures,         LimitCase::LongTitle,
    LimitCase::LongDescription, LimitCase::ManyPropertyPictures, LimitCase::BuyerPaysWithoutFees};

// The drawn `item` made into the case.
CatalogueItem limitShowcase(CatalogueItem item, LimitCase which);

// The bytes of a showcase's large or WebP picture at `target`, made the first time they are
// asked for (a second or so each) and kept; nothing for any other target.
std::optional<std::string> limitPictureBytes(std::string_view target);

}  // namespace tavelund::sandbox
