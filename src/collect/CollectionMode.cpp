/*
 * Converts the texts of the three modes from UTF-8 literals to GBK once and hands out references
 * to them. The rules of the address box compare with and fill in these same placeholders, so a
 * text changed in the table changes for both. The rules do not look up the current mode
 * themselves: boxTextOnFocusLoss is told it by its caller.
 */
#include "collect/CollectionMode.h"

#include "text/Encoding.h"

namespace tavelund {
namespace {

CollectionModeTexts textsOf(std::string_view mode, std::string_view navigationItem,
                            std::string_view caption, std::string_view placeholder,
                            std::string_view description) {
    return {utf8ToGbk(mode), utf8ToGbk(navigationItem), utf8ToGbk(caption), utf8ToGbk(placeholder),
            utf8ToGbk(description)};
}

struct AllModeTexts {
    CollectionModeTexts none;
    CollectionModeTexts singleItem =
        textsOf("单品", "单个采集", "宝贝地址：", "请输入宝贝地址",
                "【单个模式】 就是指定采集一个点宝贝 输入该宝贝地址即可进行采集 可以添加多个");
    CollectionModeTexts list =
        textsOf("列表", "列表采集", "列表地址：", "请输入列表地址",
                "【列表模式】 就是仅仅采集某个店铺的一个分类 输入分类的网页地址即可进行采集");
    CollectionModeTexts shop =
        textsOf("店铺", "店铺采集", "店铺地址：", "请输入店铺地址",
                "【店铺模式】 就是采集整个店铺的所有宝贝 只需输入店铺的首页地址即可进行采集");
};

// Built at the first call rather than before main, so the command line's checkEncodings can run
// ahead of the conversions. The instance lasts to the end of the program, which keeps the
// references handed out valid.
const AllModeTexts& allModeTexts() {
    static const AllModeTexts instance;
    return instance;
}

}  // namespace

const CollectionModeTexts& collectionModeTexts(CollectionMode mode) {
    const AllModeTexts& all = allModeTexts();
    switch (mode) {
        case CollectionMode::SingleItem:
            return all.singleItem;
        case CollectionMode::List:
            return all.list;
        case CollectionMode::Shop:
            return all.shop;
        case CollectionMode::None:
            break;
    }
    return all.none;
}

std::string boxTextOnPress(std::string_view boxText) {
    // None is left out: its placeholder is empty, and an empty box comes back empty anyway.
    for (CollectionMode mode :
         {CollectionMode::SingleItem, CollectionMode::List, CollectionMode::Shop}) {
        if (boxText == collectionModeTexts(mode).placeholder) {
            return {};
        }
    }
    return std::string(boxText);
}

std::string boxTextOnFocusLoss(std::string_view boxText, CollectionMode current) {
    return boxText.empty() ? collectionModeTexts(current).placeholder : std::string(boxText);
}

std::optional<std::string> CollectionModeState::selectCollectionMode(CollectionMode mode) {
    // Sets and compares in one step, so of two threads choosing the same new mode just one gets
    // the placeholder. Going back to None returns an empty string, not nothing.
    if (mode_.exchange(mode) == mode) {
        return std::nullopt;
    }
    return collectionModeTexts(mode).placeholder;
}

}  // namespace tavelund
