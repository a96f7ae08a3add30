/*
 * Checks the crawler's pattern search on sample shop pages and on small texts that pin down its
 * matching rules. The template cases compile an item pattern and a price pattern, run both over
 * the same page and compare the captured groups with the expected lists. The single tests cover
 * anchors, the point where the next search begins, groups that captured nothing, a search that is
 * given up and a pattern that does not compile. One of them runs the same pattern through
 * RegexMatcher to show where the two differ. Pages with Chinese text are turned into GBK first, so
 * patterns and expected values must be too.
 */
#include "regex/CrawlerExpression.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "regex/RegexMatcher.h"
#include "support/Gbk.h"

namespace tavelund {
namespace {

using testing::gbk;

// The groups 1… of every match, and group 1 of every price match.
std::vector<std::vector<std::string>> groupsOf(const std::vector<CrawlerMatch>& matches) {
    std::vector<std::vector<std::string>> result;
    for (const CrawlerMatch& match : matches) {
        // Group 0 is the whole match and is skipped. The iterator arithmetic relies on `groups`
        // holding at least that one entry.
        result.emplace_back(match.groups.begin() + 1, match.groups.end());
    }
    return result;
}

// One page with the two patterns meant for it. `items` has one inner list per match, holding the
// groups in pattern order, so a pattern that captures the title before the id expects them in that
// order, as ShopStreet does.
struct TemplateCase {
    const char* name;
    std::string itemPattern;
    std::string pricePattern;
    std::string page;
    std::vector<std::vector<std::string>> items;
    std::vector<std::string> prices;
};

class CrawlerTemplates : public ::testing::TestWithParam<TemplateCase> {};

// Item and price matches are compared as separate lists and nothing pairs them up. In the
// ShopTemplate case two items stand beside a single price, and that is the expected outcome.
TEST_P(CrawlerTemplates, PullItemsAndPricesOutOfTheirPage) {
    const TemplateCase& c = GetParam();
    CrawlerExpression items;
    CrawlerExpression prices;
    ASSERT_TRUE(items.compile(c.itemPattern));
    ASSERT_TRUE(prices.compile(c.pricePattern));
    EXPECT_EQ(groupsOf(items.searchAll(c.page).value()), c.items);
    std::vector<std::string> found;
    const std::vector<CrawlerMatch> priceMatches = prices.searchAll(c.page).value();
    for (const CrawlerMatch& match : priceMatches) {
        found.push_back(match.group(1));
    }
    EXPECT_EQ(found, c.prices);
}

// The group takes all that stands between the tags and trims nothing, which is why the NewMall
// case expects "99.00 " with its trailing space.
const std::string kItemNamePrices = "<span class=\"c-price\">(.*?)</span>";

// The lazy groups end at the first place where the rest of the pattern fits, not at the end of a
// number. In NewMall the id group runs on to the quote before ` target`, so it gives "41&rn=ab"
// and not "41". The lambda at the end turns the case name into the test name, so names must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Templates, CrawlerTemplates,
    ::testing::Values(
        // Tags in upper case are matched by the lower-case patterns.
        TemplateCase{"Ordinary",
                     "<a target=\"_blank\" href=\"(.*?)\" class=\"permalink\" style=\"\">\n(.*?)\n"
                     "\\s*</a>",
                     "&yen;</s><strong>(.*?)</strong>\n",
                     gbk("<DIV><A TARGET=\"_blank\" HREF=\"http://i.t.com/item.htm?id=11&amp;a=1\" "
                         "CLASS=\"permalink\" STYLE=\"\">\n标题一\n      </A>\n"
                         "<S>&yen;</S><STRONG>12.00</STRONG>\n"
                         "<a target=\"_blank\" href=\"http://i.t.com/item.htm?id=12\" "
                         "class=\"permalink\" style=\"\">\n标题二\n</a>\n"
                         "<s>&yen;</s><strong>8.50</strong>\n"),
                     {{"http://i.t.com/item.htm?id=11&amp;a=1", gbk("标题一")},
                      {"http://i.t.com/item.htm?id=12", gbk("标题二")}},
                     {"12.00", "8.50"}},
        // The lazy title group runs across a line feed.
        TemplateCase{"ShopTemplate",
                     "<a class=\"item-name\" href=\".*?id=(.*?)\" target=\"_blank\">(.*?)</a>",
                     kItemNamePrices,
                     gbk("<a class=\"item-name\" href=\"http://i.t.com/item.htm?id=21\" "
                         "target=\"_blank\">标题\n三</a><span class=\"c-price\">30.00</span>"
                         "<a class=\"item-name\" href=\"http://i.t.com/item.htm?id=22\" "
                         "target=\"_blank\">标题四</a>"),
                     {{"21", gbk("标题\n三")}, {"22", gbk("标题四")}},
                     {"30.00"}},
        // "元" in the pattern matches its two GBK bytes in the page.
        TemplateCase{"ShopStreet",
                     "<a title=\"(.*?)\"  href=\".*?id=(.*?)\" target=\"_blank\">",
                     gbk("<strong>(.*?) 元</strong>"),
                     gbk("<li><a title=\"标题五\"  href=\"http://i.t.com/item.htm?id=31\" "
                         "target=\"_blank\"><img src=\"a.jpg\"></a>\n<strong>45.00 元</strong>\n"
                         "<a title=\"标题六\"  href=\"http://i.t.com/item.htm?id=32\" "
                         "target=\"_blank\"></a><STRONG>7 元</STRONG>"),
                     {{gbk("标题五"), "31"}, {gbk("标题六"), "32"}},
                     {"45.00", "7"}},
        TemplateCase{"NewMall",
                     "<a class=\"item-name\" .*? href=\".*?id=(.*?)\" target=\"_blank\">(.*?)</a>",
                     kItemNamePrices,
                     gbk("<a class=\"item-name\" data-spm=\"d1\" "
                         "href=\"//detail.tmall.com/item.htm?id=41&rn=ab\" target=\"_blank\">"
                         "标题七</a>\n<span class=\"c-price\">99.00 </span>"),
                     {{"41&rn=ab", gbk("标题七")}},
                     {"99.00 "}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CrawlerExpressionTest, DotCrossesLineFeedsWhereTheExportMatcherStops) {
    CrawlerExpression crawler;
    ASSERT_TRUE(crawler.compile("<b>(.*?)</b>"));
    const auto matches = crawler.searchAll("<b>one\ntwo</b>").value();
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].group(1), "one\ntwo");

    // The same pattern and text give no match here, because the dot of RegexMatcher stops at the
    // line feed between "one" and "two".
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.create("<b>(.*?)</b>"));
    EXPECT_EQ(matcher.execute("<b>one\ntwo</b>").value(), 0);
}

TEST(CrawlerExpressionTest, AnchorsHoldOnlyAtTheTextsEnds) {
    struct Case {
        const char* pattern;
        const char* text;
        std::size_t matches;
    };
    // In "a\nb" neither "^b" nor "a$" may match, as the line feed makes no new start or end. The
    // third case spells the line feed out in the pattern, so both anchors fall on the ends of the
    // text and it matches once.
    for (const Case& c : {Case{"^b", "a\nb", 0}, Case{"a$", "a\nb", 0}, Case{"^a\\nb$", "a\nb", 1},
                          // The end of the last match is no start of the text.
                          Case{"^a", "aa", 1}}) {
        CrawlerExpression expression;
        ASSERT_TRUE(expression.compile(c.pattern));
        EXPECT_EQ(expression.searchAll(c.text).value().size(), c.matches) << c.pattern;
    }
}

// The first match takes "a1a" and the next search begins at the "2" after it. The "a" before that
// "2" is already used, so "a2a" is not found and "a3a" is the second and last match.
TEST(CrawlerExpressionTest, EachSearchStartsWhereTheLastMatchEnded) {
    CrawlerExpression expression;
    ASSERT_TRUE(expression.compile("a.a"));
    const auto matches = expression.searchAll("a1a2a3a").value();
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].group(0), "a1a");
    EXPECT_EQ(matches[1].group(0), "a3a");
}

// On "b" the second alternative matches, so group 1 took no part, and group 3 lies beyond the two
// groups of the pattern. Both read as empty text, so a caller cannot tell them apart from a group
// that captured nothing.
TEST(CrawlerExpressionTest, GroupsThatTookNoPartOrDoNotExistAreEmpty) {
    CrawlerExpression expression;
    ASSERT_TRUE(expression.compile("(a)|(b)"));
    const auto matches = expression.searchAll("b").value();
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].group(1), "");
    EXPECT_EQ(matches[0].group(2), "b");
    EXPECT_EQ(matches[0].group(3), "");
    EXPECT_TRUE(expression.searchAll("").value().empty());
}

// A search the engine gives up on fails with its reason: the matches before it are not all.
TEST(CrawlerExpressionTest, ASearchTheEngineGivesUpOnFails) {
    CrawlerExpression expression;
    // The "x" gives one good match first. Then the nested repeats can split the forty letters in a
    // vast number of ways, and the "b" makes every one of them fail at "$", so the engine reaches
    // its limit with a match already in hand.
    ASSERT_TRUE(expression.compile("x|(a+)+$"));
    const auto matches = expression.searchAll("x" + std::string(40, 'a') + "b");
    ASSERT_FALSE(matches);
    EXPECT_TRUE(matches.reason().starts_with("the search gave up: ")) << matches.reason();
}

TEST(CrawlerExpressionTest, ABadPatternMatchesNothing) {
    CrawlerExpression expression;
    ASSERT_TRUE(expression.compile("a"));
    // The failed compile must also drop the "a" compiled before it. The text below contains that
    // letter, so a pattern left over from the first call would show up as a match. The search
    // itself succeeds with an empty list and reports no failure.
    EXPECT_FALSE(expression.compile("(a"));
    EXPECT_TRUE(expression.searchAll("(a a").value().empty());
}

}  // namespace
}  // namespace tavelund
