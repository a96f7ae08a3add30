#include "text/GbkText.h"

#include <gtest/gtest.h>

#include "support/Gbk.h"

namespace tavelund {
namespace {

using testing::gbk;

// "亅" is 0x81 0x7C in GBK: its second byte looks like "|". "丄" is 0x81 0x41 ("A").
const std::string kBarTrail = gbk("亅");
const std::string kUpperATrail = gbk("丄");

TEST(GbkTextTest, SearchesNeverStartInsideADoubleByteCharacter) {
    ASSERT_EQ(kBarTrail, "\x81\x7C");
    const std::string text = "x" + kBarTrail + "y|z";
    EXPECT_EQ(findText(text, "|"), 4u);
    EXPECT_EQ(findLastText(kBarTrail + kBarTrail, "|"), kNotFound);
    EXPECT_EQ(findText(text, "y", 4), kNotFound);
    EXPECT_EQ(findText(text, ""), kNotFound);
    // An ignoring-case search folds ASCII letters only, never a second byte.
    EXPECT_EQ(findTextIgnoringCase("a" + kUpperATrail + "A", "a", 1), 3u);
    EXPECT_EQ(findTextIgnoringCase(gbk("价格PRICE"), "price"), 4u);
    EXPECT_EQ(asciiLower(kUpperATrail + "AB"), kUpperATrail + "ab");
}

TEST(GbkTextTest, ReplaceAllStepsOverDoubleByteCharacters) {
    EXPECT_EQ(replaceAll("a|b" + kBarTrail + "|", "|", " "), "a b" + kBarTrail + " ");
    EXPECT_EQ(replaceAll("&amp;amp;x", "&amp;", " "), " amp;x");
    EXPECT_EQ(replaceAll("aaa", "aa", "a"), "aa");
    EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(replaceAllIgnoringCase("HTTP://A http://a", "http://a", "L"), "L L");
}

TEST(GbkTextTest, TrimRemovesAsciiAndFullWidthSpacesOnly) {
    EXPECT_EQ(trimSpaces(gbk("　 价格 　")), gbk("价格"));
    EXPECT_EQ(trimSpaces("\t x \r\n"), "\t x \r\n");
    EXPECT_EQ(trimSpaces("   "), "");
    // "啊" is B0 A1: its second byte and a lone A1 after it are no full-width space.
    EXPECT_EQ(trimSpaces("\xB0\xA1\xA1"), "\xB0\xA1\xA1");
    EXPECT_EQ(trimSpaces("\xB0\xA1\xA1\xA1"), "\xB0\xA1");
}

TEST(GbkTextTest, TextBetweenCutsWithCase) {
    struct Case {
        std::string text, left, right, expected;
    };
    const Case cases[] = {
        {"name=value; path=/", "=", ";", "value"},
        {"name=value", "=", "", "value"},
        {"name=value", "", "=", "name"},
        {"name=value", "x", "", ""},
        {"name=value", "", "x", ""},
        {"a=1", "=", ";", ""},
        {"A=1;", "a", ";", ""},
        // The "|" inside "亅" is no marker.
        {"<" + kBarTrail + "|in|", "|", "|", "in"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(textBetween(c.text, c.left, c.right), c.expected) << c.text;
    }
}

TEST(GbkTextTest, TextBetweenIgnoringCaseFollowsThePageRules) {
    struct Case {
        std::string text, left, right, expected;
    };
    const Case cases[] = {
        {"<TITLE>t</Title>", "<title>", "</title>", "t"},
        {"itemId:\"42\",", gbk("itemId:#引号"), gbk("#引号,"), "42"},
        {"abc", "", "c", "ab"},
        {"abc", "a", "", ""},
        {"", "", "", ""},
        {"abc", "x", "c", ""},
        {"abc", "a", "x", ""},
        // The second byte of "丄" is "A" and must not be taken for the marker "a".
        {kUpperATrail + "xa1b", "a", "b", "1"},
        {"http://" + gbk("店") + ".com/x", "HTTP://", "/", gbk("店") + ".com"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(textBetweenIgnoringCase(c.text, c.left, c.right), c.expected) << c.text;
    }
}

TEST(GbkTextTest, TextAfterLast) {
    EXPECT_EQ(textAfterLast("1/25", "/"), "25");
    EXPECT_EQ(textAfterLast("a/b/c", "/"), "c");
    EXPECT_EQ(textAfterLast("abc", "/"), "");
    EXPECT_EQ(textAfterLast("abc/", "/"), "");
}

TEST(GbkTextTest, NulBytesBecomeSpaces) {
    EXPECT_EQ(nulToSpace(std::string("a\0b", 3)), "a b");
}

}  // namespace
}  // namespace tavelund
