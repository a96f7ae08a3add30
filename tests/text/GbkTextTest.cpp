#include "text/GbkText.h"

#include <gtest/gtest.h>

#include <random>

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

TEST(GbkTextTest, FindTextSkipsMatchesOnSecondBytesAfterLongRuns) {
    // The second bytes of "乚" (0x81 0x5D) are "]"; a run of lead bytes pairs up from its start.
    EXPECT_EQ(findText("\x81]\x81]\x81]]", "]"), 6u);
    EXPECT_EQ(findText("\x81\x81\x81]", "]"), kNotFound);
    EXPECT_EQ(findText("\x81\x81]", "]"), 2u);
    EXPECT_EQ(findText("x\x81]]]>", "]]>"), 3u);
    EXPECT_EQ(findText("\x81]]>]]>", "]]>", 1), 4u);

    // Against a walk over every character, on texts full of lead bytes and "]".
    std::mt19937 random(5);
    const char alphabet[] = {'\x81', '\xB0', ']', '>', 'a'};
    const std::string needles[] = {"]", "]]>", "\x81]", "a\xB0", "]\x81"};
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (int n = static_cast<int>(random() % 16); n > 0; --n) {
            text += alphabet[random() % std::size(alphabet)];
        }
        const std::string& needle = needles[random() % std::size(needles)];
        const std::size_t from = random() % (text.size() + 2);
        std::size_t expected = kNotFound;
        for (std::size_t pos = 0; pos < text.size(); pos += gbkCharLength(text, pos)) {
            if (pos >= from && text.compare(pos, needle.size(), needle) == 0) {
                expected = pos;
                break;
            }
        }
        ASSERT_EQ(findText(text, needle, from), expected) << ::testing::PrintToString(text);
    }
}

TEST(GbkTextTest, PrefixesEndBetweenCharacters) {
    const std::string text = gbk("ab宝贝c");  // 1 + 1 + 2 + 2 + 1 bytes
    EXPECT_EQ(gbkCharacterCount(text), 5u);
    EXPECT_EQ(gbkPrefixLength(text, 3), 2u);  // not inside "宝"
    EXPECT_EQ(gbkPrefixLength(text, 4), 4u);
    EXPECT_EQ(gbkPrefixLength(text, 100), text.size());
    EXPECT_EQ(gbkPrefixLength(text, 0), 0u);
    // A lead byte alone at the end is a character of its own.
    EXPECT_EQ(gbkCharacterCount("a\xB1"), 2u);
    EXPECT_EQ(gbkPrefixLength("a\xB1", 2), 2u);
}

TEST(GbkTextTest, ReplaceAllStepsOverDoubleByteCharacters) {
    EXPECT_EQ(replaceAll("a|b" + kBarTrail + "|", "|", " "), "a b" + kBarTrail + " ");
    EXPECT_EQ(replaceAll("&amp;amp;x", "&amp;", " "), " amp;x");
    EXPECT_EQ(replaceAll("aaa", "aa", "a"), "aa");
    EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(replaceAllIgnoringCase("HTTP://A http://a", "http://a", "L"), "L L");

    // Without letters the walk that ignores case is the reference for the byte search.
    std::mt19937 random(7);
    const char alphabet[] = {'\x81', '\xB0', ']', '>', '1'};
    const std::string needles[] = {"]", "]]>", "\x81]", "1\xB0", "]\x81", "\x81"};
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (int n = static_cast<int>(random() % 16); n > 0; --n) {
            text += alphabet[random() % std::size(alphabet)];
        }
        const std::string& needle = needles[random() % std::size(needles)];
        ASSERT_EQ(replaceAll(text, needle, "#"), replaceAllIgnoringCase(text, needle, "#"))
            << ::testing::PrintToString(text) << " " << ::testing::PrintToString(needle);
    }
}

TEST(GbkTextTest, ALeadByteBeforeAByteThatCannotFollowItIsACharacterOfItsOwn) {
    // GBK's second bytes run from 0x40 to 0xFE, without 0x7F.
    EXPECT_EQ(gbkCharLength("\x81\x40", 0), 2u);
    EXPECT_EQ(gbkCharLength("\x81\xFE", 0), 2u);
    EXPECT_EQ(gbkCharLength("\x81\x7F", 0), 1u);
    EXPECT_EQ(gbkCharLength("\x81\"", 0), 1u);
    // A broken character must not hide the quote after it: doubled quotes keep a CSV field whole.
    EXPECT_EQ(replaceAll("\xFC\"x\"", "\"", "\"\""), "\xFC\"\"x\"\"");
    EXPECT_EQ(findText("\xFC,\xFC\x81,", ","), 1u);
    EXPECT_EQ(findLastText("\xFC,\xFC\x81,", ","), 4u);  // "\xFC\x81" is a character
    EXPECT_EQ(trimSpaces("\xFC "), "\xFC");
}

TEST(GbkTextTest, MarkingBrokenCharactersKeepsWholeOnesAndDoublesQuotes) {
    EXPECT_EQ(markBrokenCharacters("ab\xB1"), "ab?");
    EXPECT_EQ(markBrokenCharacters("12345678\xB1\"" + gbk("宝")), "12345678?\"" + gbk("宝"));
    std::string field = "=";
    appendMarkingBrokenCharacters(field, "\"1234567\xB1\"" + kBarTrail + "\"", true);
    EXPECT_EQ(field, "=\"\"1234567?\"\"" + kBarTrail + "\"\"");

    // Against a walk over every character, on texts of ASCII runs longer and shorter than a word,
    // whole characters, lead bytes alone and quotes.
    std::mt19937 random(11);
    const std::string pieces[] = {"abcdefghij", "a",    "\"",   gbk("宝贝"), "\xB1",
                                  "\x81\x7F",   "\xFF", "\x80", kBarTrail,   "12345678"};
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (int n = static_cast<int>(random() % 10); n > 0; --n) {
            text += pieces[random() % std::size(pieces)];
        }
        for (const bool doubleQuotes : {false, true}) {
            std::string expected = "=";
            for (std::size_t pos = 0, length = 0; pos < text.size(); pos += length) {
                length = gbkCharLength(text, pos);
                const auto first = static_cast<unsigned char>(text[pos]);
                if (length == 1 && isGbkLeadByte(first)) {
                    expected += '?';
                } else if (first == '"' && doubleQuotes) {
                    expected += "\"\"";
                } else {
                    expected.append(text, pos, length);
                }
            }
            std::string marked = "=";
            appendMarkingBrokenCharacters(marked, text, doubleQuotes);
            ASSERT_EQ(marked, expected) << ::testing::PrintToString(text);
        }
    }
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
