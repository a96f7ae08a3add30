/*
 * Checks RegexMatcher, which compiles a pattern with `create`, keeps the matches of the last
 * `execute` for reading by index, and rewrites text with `replace`. A table of cases covers the
 * three switches for letter case, line anchors and finding more than one match. The single tests
 * then cover the captured groups, indices out of range, copies and what is left after a failure.
 * Matches and groups are counted from 1. An `execute` has to come before any reading of matches,
 * and a later `create`, `destroy` or failed search drops them.
 */
#include "regex/RegexMatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Gbk.h"

namespace tavelund {
namespace {

using testing::gbk;

// Match indices run from 1 to count() inclusive. Index 0 would read as empty text and put a false
// entry in the list.
std::vector<std::string> allMatches(const RegexMatcher& matcher) {
    std::vector<std::string> texts;
    for (int i = 1; i <= matcher.count(); ++i) {
        texts.push_back(matcher.matchText(i));
    }
    return texts;
}

// The three switches stand in the order in which `create` takes them. `expected` lists whole
// matches, not groups, and its length is also the count that `execute` must return.
struct RuleCase {
    const char* name;
    std::string pattern;
    bool ignoreCase;
    bool multiline;
    bool global;
    std::string text;
    std::vector<std::string> expected;
};

class RegexMatcherRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RegexMatcherRules, FindsWhatTheScriptingEngineFinds) {
    const RuleCase& c = GetParam();
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.create(c.pattern, c.ignoreCase, c.multiline, c.global));
    EXPECT_EQ(matcher.execute(c.text).value(), static_cast<int>(c.expected.size()));
    EXPECT_EQ(allMatches(matcher), c.expected);
}

// Pairs of cases change one switch on the same pattern and text, so a difference in result comes
// from that switch alone. In the last case "x*" matches empty text before the double-byte
// character, steps over both its bytes, takes the "x" and matches empty text once more at the end,
// which makes three matches. Stepping by single bytes would add a false one inside the character.
INSTANTIATE_TEST_SUITE_P(
    Rules, RegexMatcherRules,
    ::testing::Values(
        RuleCase{"CaseIgnoredByDefault", "ab", true, true, true, "AB ab aB", {"AB", "ab", "aB"}},
        RuleCase{"CaseKept", "ab", false, true, true, "AB ab aB", {"ab"}},
        RuleCase{"LowerCasePatternFindsUpperCaseTags",
                 "<img src=\"(.*?)\">",
                 true,
                 true,
                 true,
                 "<IMG SRC=\"a.jpg\"><Img Src=\"b.gif\">",
                 {"<IMG SRC=\"a.jpg\">", "<Img Src=\"b.gif\">"}},
        RuleCase{"CaretAtLineStarts", "^\\w", true, true, true, "a\nb", {"a", "b"}},
        RuleCase{"CaretAtTextStartOnly", "^\\w", true, false, true, "a\nb", {"a"}},
        RuleCase{"DollarBeforeLineFeed", "\\w$", true, true, true, "a\nb", {"a", "b"}},
        RuleCase{"DollarAtTextEndOnly", "a$", true, false, true, "a\n", {}},
        RuleCase{"DotStopsAtLineFeed", "a.b", true, true, true, "a\nb", {}},
        RuleCase{"DotTakesCarriageReturn", "a.b", true, true, true, "a\rb", {"a\rb"}},
        RuleCase{"FirstOnlyWithoutGlobal", "a\\d", true, true, false, "a1 a2", {"a1"}},
        RuleCase{"LazyAndNonOverlapping",
                 "<b>(.*?)</b>",
                 true,
                 true,
                 true,
                 "<b>1</b><B>2</B>",
                 {"<b>1</b>", "<B>2</B>"}},
        RuleCase{"CodePointRange",
                 "[\\u4e00-\\u9fa5]+",
                 true,
                 true,
                 true,
                 gbk("ab中文c字"),
                 {gbk("中文"), gbk("字")}},
        RuleCase{"HexEscape", "\\x41", true, true, true, "zAa", {"A", "a"}},
        // Empty matches step over whole characters, double-byte ones included, and end.
        RuleCase{
            "EmptyMatchesStepOverCharacters", "x*", true, true, true, gbk("中x"), {"", "x", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegexMatcherTest, GroupsOfTheDescriptionPictureMatch) {
    RegexMatcher matcher;
    // The first lazy part skips attributes that come before the address, such as `align="left"` in
    // the second tag. The dot does not cross the line feed, so a match cannot begin in the first
    // line's tag and end in the second's.
    ASSERT_TRUE(matcher.create("<IMG .*?\"http://(.*?)\".*?>"));
    const std::string desc =
        gbk("<p>图<img src=\"http://img.taobao.com/a.jpg\" /></p>\n"
            "<IMG align=\"left\" src=\"http://img02.taobao.com/图片/b.png\">");
    ASSERT_EQ(matcher.execute(desc).value(), 2);
    // This is the number of groups in the pattern, not the number of matches, of which there are
    // two.
    EXPECT_EQ(matcher.subMatchCount(), 1);
    EXPECT_EQ(matcher.subMatchText(1, 1), "img.taobao.com/a.jpg");
    EXPECT_EQ(matcher.subMatchText(2, 1), gbk("img02.taobao.com/图片/b.png"));
}

TEST(RegexMatcherTest, ChineseCharacterTestOfAPictureAddress) {
    RegexMatcher matcher;
    // The class stands for one character without a repeat, so two neighbouring characters give two
    // matches. Each comes back as its two GBK bytes, although the range is written in code points.
    ASSERT_TRUE(matcher.create("([\\u4e00-\\u9fa5])"));
    ASSERT_EQ(matcher.execute(gbk("img.taobao.com/新品/x.jpg")).value(), 2);
    EXPECT_EQ(matcher.subMatchText(1, 1), gbk("新"));
    EXPECT_EQ(matcher.subMatchText(2, 1), gbk("品"));
}

TEST(RegexMatcherTest, ATextThatOutgrowsTheJitStackStillMatches) {
    std::string text;
    // The letters alternate so that the group has to switch alternatives at each step. The last
    // index, 19999, is odd and adds an "a", which is what the repeated group holds at the end.
    for (int i = 0; i < 20000; ++i) {
        text += i % 2 == 0 ? "b" : "a";
    }
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.create("^(a|b)*$"));
    ASSERT_EQ(matcher.execute(text).value(), 1);
    EXPECT_EQ(matcher.subMatchText(1, 1), "a");
}

TEST(RegexMatcherTest, IndicesOutsideTheMatchesReadAsEmpty) {
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.create("(a)|(b)"));
    ASSERT_EQ(matcher.execute("b").value(), 1);
    EXPECT_EQ(matcher.subMatchCount(), 2);
    EXPECT_EQ(matcher.subMatchText(1, 1), "");  // took no part
    EXPECT_EQ(matcher.subMatchText(1, 2), "b");
    // There is one match with two groups, so these pairs go below and above both ranges. The pair
    // 1,0 matters most: group 0 is not the whole match here but empty text, and matchText has to
    // be used for that.
    for (auto [i, j] : {std::pair{0, 1}, {2, 1}, {1, 0}, {1, 3}, {-1, -1}}) {
        EXPECT_EQ(matcher.subMatchText(i, j), "") << i << "," << j;
    }
    EXPECT_EQ(matcher.matchText(0), "");
    EXPECT_EQ(matcher.matchText(2), "");
}

TEST(RegexMatcherTest, NoMatchCountsZero) {
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.create("(x)"));
    EXPECT_EQ(matcher.execute("abc").value(), 0);
    EXPECT_EQ(matcher.count(), 0);
    // The pattern does have a group, but without a match the group count reads as zero as well.
    EXPECT_EQ(matcher.subMatchCount(), 0);
    EXPECT_EQ(matcher.subMatchText(1, 1), "");
}

TEST(RegexMatcherTest, CreateDropsTheMatchesAndABadPatternLeavesItEmpty) {
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.create("a"));
    ASSERT_EQ(matcher.execute("aa").value(), 2);
    ASSERT_TRUE(matcher.create("b"));
    EXPECT_EQ(matcher.count(), 0);
    EXPECT_EQ(matcher.pattern(), "b");

    // The failed `create` also clears the good pattern "b" set before it. Both texts below contain
    // a "b", so a pattern left behind would be found or replaced. With none, the search counts
    // zero and the replacement hands the text back unchanged, neither of them as a failure.
    EXPECT_FALSE(matcher.create("(unclosed"));
    EXPECT_EQ(matcher.pattern(), "");
    EXPECT_EQ(matcher.execute("(unclosed b").value(), 0);
    EXPECT_EQ(matcher.replace("b", "c").value(), "b");
}

// A search or replacement the engine gives up on (its match limit, here on a line it cannot
// match in time) fails with the reason and keeps no matches: the first line's match is not all.
TEST(RegexMatcherTest, WhatTheEngineGivesUpOnFailsWithItsReason) {
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.create("(a+)+$"));
    // This match is made so that the failing search below has something to drop. The count of zero
    // afterwards rules out both this one and the match on the first line of the longer text.
    ASSERT_EQ(matcher.execute("a").value(), 1);
    const std::string text = "a\n" + std::string(30, 'a') + "b";
    const Result<int> found = matcher.execute(text);
    ASSERT_FALSE(found);
    EXPECT_EQ(found.reason(), "the search gave up: match limit exceeded");
    EXPECT_EQ(matcher.count(), 0);
    EXPECT_EQ(matcher.subMatchText(1, 1), "");
    const Result<std::string> replaced = matcher.replace(text, "x");
    ASSERT_FALSE(replaced);
    EXPECT_EQ(replaced.reason(), "the replacement gave up: match limit exceeded");
}

TEST(RegexMatcherTest, CopiesShareTheMatchesUntilOneChanges) {
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.create(gbk("(图)")));
    ASSERT_EQ(matcher.execute(gbk("图图")).value(), 2);
    RegexMatcher copy = matcher.copy();
    EXPECT_EQ(copy.count(), 2);
    EXPECT_EQ(copy.subMatchText(2, 1), gbk("图"));

    // Destroying the original must leave the copy with its matches and its compiled pattern, as
    // the search on the last line still uses the pattern.
    matcher.destroy();
    EXPECT_EQ(matcher.count(), 0);
    EXPECT_EQ(matcher.pattern(), "");
    EXPECT_EQ(copy.matchText(1), gbk("图"));
    EXPECT_EQ(copy.execute(gbk("一图")).value(), 1);
}

// `global` decides whether all matches are replaced or just the first. The other switches are on
// for every case.
struct ReplaceCase {
    std::string pattern;
    bool global;
    std::string text;
    std::string replacement;
    std::string expected;
};

TEST(RegexMatcherTest, ReplaceUsesTheScriptingEngineReplacementSyntax) {
    // "$12" means group 12 only if the pattern has that many groups. With one group it is group 1
    // followed by a "2", so "a" becomes "a2", while with twelve groups it gives "l". "$0", "$x",
    // "$`" and a lone "$" stay as written, and "$$" gives one "$". A group that took no part puts
    // in nothing, so "<$2>" becomes "<>" for the "a" of "ab".
    const std::vector<ReplaceCase> cases{
        {"(\\w)(\\d)", true, "a1 b2", "$2$1", "1a 2b"},
        {"(\\w)(\\d)", false, "a1 b2", "[$&]", "[a1] b2"},
        {"a", true, "aXa", "$$", "$X$"},
        {"(a)", true, "a", "$12|$0|$x|$`|$", "a2|$0|$x|$`|$"},
        {"(a)|(b)", true, "ab", "<$2>", "<><b>"},
        {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)", true, "abcdefghijkl", "$12$11$1", "lka"},
        {gbk("价(\\d+)"), true, gbk("价12 价3"), gbk("$1元"), gbk("12元 3元")},
        {"x*", true, gbk("中"), "-", gbk("-中-")},
    };
    for (const ReplaceCase& c : cases) {
        RegexMatcher matcher;
        ASSERT_TRUE(matcher.create(c.pattern, true, true, c.global)) << c.pattern;
        EXPECT_EQ(matcher.replace(c.text, c.replacement).value(), c.expected)
            << c.pattern << " / " << c.replacement;
    }
}

}  // namespace
}  // namespace tavelund
