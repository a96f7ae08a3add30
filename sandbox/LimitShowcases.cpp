/*
 * Turns a given catalogue item into one that breaks a chosen limit, and makes the heavy pictures
 * that such items name. The two halves meet in the address: the item gets targets under one
 * folder, and a later request for such a target tells from its text alone which format and grain
 * to make. Finished pictures stay in a map for the life of the program, guarded by a mutex.
 */
#include "LimitShowcases.h"

#include <map>
#include <mutex>

#include "SamplePictures.h"

namespace tavelund::sandbox {
namespace {

constexpr std::string_view kLimitFolder = "/limits/";

// "/limits/<numIid>/large_<k>.jpg" or ".../webp_<k>.jpg".
CataloguePicture limitPicture(const CatalogueItem& item, std::string_view kind, std::size_t k) {
    // The item's own id is part of the path, so two items given the same case do not share
    // addresses.
    return {std::string(kMarketPictureHost),
            std::string(kLimitFolder) + item.numIid + "/" + std::string(kind) + "_" +
                std::to_string(k) + ".jpg",
            "", PictureAnswer::Picture};
}

std::string repeated(std::string_view text, std::size_t times) {
    std::string whole;
    for (std::size_t i = 0; i < times; ++i) {
        whole += text;
    }
    return whole;
}

}  // namespace

CatalogueItem limitShowcase(CatalogueItem item, LimitCase which) {
    switch (which) {
        case LimitCase::LargePictures:
            item.itemImgs.clear();
            for (std::size_t k = 0; k < 5; ++k) {
                item.itemImgs.push_back(limitPicture(item, "large", k));
            }
            break;
        case LimitCase::WebPPictures:
            item.itemImgs.clear();
            for (std::size_t k = 0; k < 3; ++k) {
                item.itemImgs.push_back(limitPicture(item, "webp", k));
            }
            break;
        case LimitCase::LongTitle:
            // Four characters ten times make 40, which is 80 bytes in GBK but 120 in the UTF-8
            // held here.
            item.title = repeated("超长标题", 10);
            item.titleInCdata = false;
            break;
        case LimitCase::LongDescription:
            // The new description names no pictures, so the old list goes with the old text.
            item.descPictures.clear();
            item.descInCdata = true;
            // 4 x 7000 = 28,000 characters, plus seven for the tags.
            item.descTemplate = "<P>" + repeated("面料舒适", 7000) + "</P>";
            break;
        case LimitCase::ManyPropertyPictures:
            item.propImgs.clear();
            for (std::size_t k = 0; k < 26; ++k) {
                // Each picture needs a property value of its own: k runs from 0 to 25 and gives
                // 1627207:28300 to 1627207:28325.
                item.propImgs.push_back(
                    {std::string(kMarketPictureHost),
                     "/bao/uploaded/i9/" + item.numIid + "_p" + std::to_string(k) + ".jpg",
                     "1627207:" + std::to_string(28300 + k), PictureAnswer::Picture});
            }
            break;
        case LimitCase::BuyerPaysWithoutFees:
            item.freightPayer = "buyer";
            item.postFee.clear();
            item.expressFee.clear();
            item.emsFee.clear();
            break;
    }
    return item;
}

std::optional<std::string> limitPictureBytes(std::string_view target) {
    if (!target.starts_with(kLimitFolder)) {
        return std::nullopt;
    }
    static std::mutex mutex;
    static std::map<std::string, std::string, std::less<>> made;
    // Held while the picture is made too, so a second caller waits for the finished bytes instead
    // of making them again.
    std::lock_guard lock(mutex);
    if (const auto found = made.find(target); found != made.end()) {
        return found->second;
    }
    // The picture's number gives its grain, so that each has bytes of its own.
    const std::size_t underscore = target.rfind('_');
    // One digit is read after the last underscore, enough for the numbers 0 to 4 given out above:
    // "large_3.jpg" gives k = 3 and grain 13.
    const int k = underscore == std::string_view::npos ? 0 : target[underscore + 1] - '0';
    const bool webp = target.find("/webp_") != std::string_view::npos;
    std::string bytes = webp ? samplePicture(1200, 1200, SampleFormat::WebP, 4 + k)
                             : samplePicture(3000, 3000, SampleFormat::Jpeg, 10 + k, false, 85);
    return made.emplace(std::string(target), std::move(bytes)).first->second;
}

}  // namespace tavelund::sandbox
