/*
 * Checks how the address box's placeholder text comes and goes: a press clears it, losing focus
 * restores it, and a change of mode swaps it for the new mode's.
 */
#include "collect/CollectionMode.h"

#include <gtest/gtest.h>

#include "support/Gbk.h"

namespace tavelund {
namespace {

using testing::gbk;

TEST(CollectionModeTest, PressEmptiesAnyModesPlaceholderAndNothingElse) {
    for (const char* placeholder : {"请输入宝贝地址", "请输入列表地址", "请输入店铺地址"}) {
        EXPECT_EQ(boxTextOnPress(gbk(placeholder)), "") << placeholder;
    }
    // A leading space or a trailing x is enough to make the text the user's own, so the match must
    // cover the whole text, untrimmed.
    for (const char* kept : {"http://shop.example/", " 请输入宝贝地址", "请输入宝贝地址x", ""}) {
        EXPECT_EQ(boxTextOnPress(gbk(kept)), gbk(kept)) << kept;
    }
}

TEST(CollectionModeTest, FocusLossFillsOnlyAnEmptyBoxWithTheCurrentPlaceholder) {
    EXPECT_EQ(boxTextOnFocusLoss("", CollectionMode::List), gbk("请输入列表地址"));
    EXPECT_EQ(boxTextOnFocusLoss("", CollectionMode::None), "");
    // One space counts as content, so the box is not refilled.
    EXPECT_EQ(boxTextOnFocusLoss(" ", CollectionMode::Shop), " ");
}

TEST(CollectionModeTest, SelectingReplacesTheBoxOnlyWhenTheModeChanges) {
    CollectionModeState state;
    EXPECT_EQ(state.current(), CollectionMode::None);
    EXPECT_EQ(state.selectCollectionMode(CollectionMode::Shop), gbk("请输入店铺地址"));
    // Choosing Shop again yields nullopt rather than a text, which keeps an address already typed
    // from being overwritten; these steps share one state, so their order matters.
    EXPECT_EQ(state.selectCollectionMode(CollectionMode::Shop), std::nullopt);
    EXPECT_EQ(state.selectCollectionMode(CollectionMode::SingleItem), gbk("请输入宝贝地址"));
    EXPECT_EQ(state.current(), CollectionMode::SingleItem);
}

TEST(CollectionModeTest, EachModeCarriesItsOwnTexts) {
    const CollectionModeTexts& list = collectionModeTexts(CollectionMode::List);
    EXPECT_EQ(list.mode, gbk("列表"));
    EXPECT_EQ(list.navigationItem, gbk("列表采集"));
    EXPECT_EQ(list.caption, gbk("列表地址："));
    EXPECT_EQ(list.description,
              gbk("【列表模式】 就是仅仅采集某个店铺的一个分类 输入分类的网页地址即可进行采集"));
    EXPECT_EQ(collectionModeTexts(CollectionMode::None).placeholder, "");
}

}  // namespace
}  // namespace tavelund
