#include "text/Encoding.h"

#include <gtest/gtest.h>

namespace tavelund {
namespace {

TEST(EncodingTest, RoundTripsChineseText) {
    EXPECT_EQ(utf8ToGbk("宝贝"), "\xB1\xA6\xB1\xB4");
    EXPECT_EQ(gbkToUtf8("\xB1\xA6\xB1\xB4"), "宝贝");
    EXPECT_EQ(gbkToUtf8(utf8ToGbk("价格 19.9 元，“好”")), "价格 19.9 元，“好”");
}

TEST(EncodingTest, UnrepresentableCharactersBecomeQuestionMarks) {
    EXPECT_EQ(utf8ToGbk("a😀b"), "a?b");
    EXPECT_EQ(utf8ToGbk("a\xFF"
                        "b"),
              "a?b");
    EXPECT_EQ(utf8ToGbk("a\xE5\xAE"), "a??");  // a cut-off sequence, byte by byte
    EXPECT_EQ(gbkToUtf8("a\x81"), "a?");
}

TEST(EncodingTest, PathsUseThePlatformEncoding) {
    const std::string title = utf8ToGbk("连衣裙");
    EXPECT_EQ(gbkPath("/tmp/" + title).string(), "/tmp/连衣裙");
    EXPECT_EQ(pathText(gbkPath(title)), title);
}

}  // namespace
}  // namespace tavelund
