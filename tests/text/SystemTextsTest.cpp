/*
 * Checks that message templates are filled from their arguments in order and come out as GBK text,
 * with the closing line break where the template has one.
 */
#include "text/SystemTexts.h"

#include <gtest/gtest.h>

#include "support/Gbk.h"

namespace tavelund {
namespace {

using testing::gbk;

TEST(SystemTextsTest, SlotsTakeTextsAndNumbersInOrder) {
    EXPECT_EQ(systemText(Text::WorkerStartDownload, 3, 12, 40, gbk("连衣裙")),
              gbk("线程：3  开始下载 第：12/40 个宝贝:连衣裙\r\n"));
    EXPECT_EQ(systemText(Text::PackageNotWritten, "disk full"), gbk(" 文件写失败：disk full\r\n"));
}

TEST(SystemTextsTest, MissingArgumentsLeaveTheirSlots) {
    // With no argument given, the "{}" stays in the text as it is.
    EXPECT_EQ(systemText(Text::ItemCount), gbk("  共搜索到：{} 个商品\r\n"));
}

TEST(SystemTextsTest, MessagesCarryTheirTitle) {
    // The parentheses around UserMessage keep the comma in its braces from splitting the macro's
    // arguments.
    EXPECT_EQ(systemMessage(Text::ListSaveFailed, Text::Notice, gbk("磁盘已满")),
              (UserMessage{gbk("宝贝列表导出失败：磁盘已满"), gbk("提示")}));
}

}  // namespace
}  // namespace tavelund
