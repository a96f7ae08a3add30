/*
 * Checks how a gateway answer becomes an ItemRecord. Helpers wrap a few item fields in a whole XML
 * answer, load it and read it with a package version and an options snapshot, and the cases
 * compare single fields of the result. Reading decodes the title, cleans it and only then runs the
 * seller's replacement pairs, while the price and stock rules reach both the item and its SKUs.
 * Answers are UTF-8 but the record's texts are GBK, so expected Chinese text goes through gbk().
 */
#include "export/ItemRecord.h"

#include <gtest/gtest.h>

#include "export/Answers.h"
#include "export/SellerRules.h"
#include "support/Gbk.h"

namespace tavelund {
namespace {

using testing::gbk;

XmlDocument loaded(const std::string& answer) {
    XmlDocument document;
    EXPECT_TRUE(document.load(answer));
    return document;
}

// An answer holding just the item fields given, as the gateway writes them.
XmlDocument itemWith(const std::string& fields) {
    // The fields go in as raw markup, so a case writes its own entities and nested elements.
    return loaded(R"(<?xml version="1.0" encoding="utf-8" ?><item_get_response><item>)" + fields +
                  "</item></item_get_response>");
}

ItemRecord read(const XmlDocument& document, int version = 5, ExportOptions options = {}) {
    return ItemRecord::read(document, version, OptionsSnapshot(std::move(options)));
}

TEST(ItemRecordTest, TitleCleaningReplacesInOrderAndStepsOverDoubleByteCharacters) {
    struct Case {
        std::string title, cleaned;
    };
    // Each of the six marks in "1*2|3<4>5.6?7" turns into one space. In GBK a second byte can
    // equal "|", so the cleaning must step by characters, not bytes.
    const Case cases[] = {
        {"a&amp;amp;b", "a b"},  // "&amp;" first, then the "amp;" left behind
        {"a&amp;b", "a b"},
        {"a&amp;amp;amp;b", "a b"},
        {"it&apos;s", "it's"},
        {"1*2|3<4>5.6?7", "1 2 3 4 5 6 7"},
        {"ends.", "ends "},  // not trimmed
        {" lead ", " lead "},
        {gbk("亅"), gbk("亅")},  // 0x81 0x7C: its second byte is not "|"
        {gbk("亅|亅"), gbk("亅 亅")},
        {gbk("新款&amp;amp;连衣裙*夏|女.款?"), gbk("新款 连衣裙 夏 女 款 ")},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cleanTitle(c.title), c.cleaned) << testing::utf8(c.title);
    }
}

TEST(ItemRecordTest, CodesFollowTheTablesOfEachPackageVersion) {
    struct Case {
        std::string read;
        int version;
        std::string code;
    };
    // Versions 4 and 5 swap the codes: seller is 2 then 1, buyer 1 then 2. An empty value gives 0
    // in both, and a word outside the table, even "Seller" with a capital, passes through
    // unchanged.
    const Case freight[] = {
        {"seller", 4, "2"}, {"seller", 5, "1"}, {"buyer", 4, "1"},       {"buyer", 5, "2"},
        {"", 4, "0"},       {"", 5, "0"},       {"Seller", 4, "Seller"}, {"cod", 5, "cod"},
    };
    for (const Case& c : freight) {
        const XmlDocument document = itemWith("<freight_payer>" + c.read + "</freight_payer>");
        EXPECT_EQ(read(document, c.version).freight_payer, c.code) << c.read << " " << c.version;
    }
    const std::pair<std::string, std::string> approve[] = {
        {"onsale", "200"}, {"", "100"}, {"instock", "instock"}, {"OnSale", "OnSale"}};
    for (const auto& [status, code] : approve) {
        EXPECT_EQ(read(itemWith("<approve_status>" + status + "</approve_status>")).approve_status,
                  code);
    }
    // Unlike the status, an unknown text does not pass through: a capital or a trailing space is
    // enough to give 0.
    const std::pair<std::string, std::string> warranty[] = {
        {"true", "1"}, {"True", "0"}, {"false", "0"}, {"", "0"}, {"true ", "0"}};
    for (const auto& [text, code] : warranty) {
        EXPECT_EQ(read(itemWith("<has_warranty>" + text + "</has_warranty>")).has_warranty, code)
            << text;
    }
}

TEST(ItemRecordTest, PropsGetOneClosingSemicolonAndTheAliasAlwaysOneMore) {
    const std::pair<std::string, std::string> props[] = {
        {"1:2;3:4", "1:2;3:4;"}, {"1:2;3:4;", "1:2;3:4;"}, {"", ";"}, {";", ";"}};
    for (const auto& [text, closed] : props) {
        EXPECT_EQ(read(itemWith("<props>" + text + "</props>")).props, closed) << text;
    }
    // The alias gets its semicolon whatever it ends in, so "1:2:red;" ends in two where props
    // would keep one.
    const std::pair<std::string, std::string> aliases[] = {
        {"", ";"}, {"1:2:red", "1:2:red;"}, {"1:2:red;", "1:2:red;;"}};
    for (const auto& [text, alias] : aliases) {
        EXPECT_EQ(read(itemWith("<property_alias>" + text + "</property_alias>")).property_alias,
                  alias);
    }
}

TEST(ItemRecordTest, SkuTextHoldsTheSkusInDocumentOrderWithTheRulesApplied) {
    EXPECT_EQ(read(itemWith("<price>5</price>")).skuProps, ";");
    EXPECT_EQ(read(itemWith("<skus></skus>")).skuProps, ";");

    const XmlDocument document = loaded(testing::answerWithSkus());
    // A segment reads price:quantity:outer id:properties and ends in ";". One more ";" closes the
    // whole text, so an item without SKUs gives ";" alone.
    EXPECT_EQ(read(document).skuProps, "19.9:10:S1:1627207:28320;128.00:20:S2:1627207:28341;;");

    ExportOptions rules;
    rules.adjustPrice = true;
    rules.pricePercent = "120";
    rules.unifyStock = true;
    rules.stockValue = "99";
    // 120 % of 19.9 is 23.88 and of 128.00 is 153.6. Raising the item's price a second time would
    // give about 28.66. The quantity is 2 × 99 = 198, against 10 + 20 = 30 without the rules.
    const ItemRecord adjusted = read(document, 5, rules);
    EXPECT_EQ(adjusted.skuProps, "23.88:99:S1:1627207:28320;153.6:99:S2:1627207:28341;;");
    EXPECT_EQ(adjusted.price, "23.88");  // once, although the item has SKUs
    // The listing tool takes an item's quantity only as the sum of its SKUs'.
    EXPECT_EQ(adjusted.num, "198");
    EXPECT_EQ(read(document).num, "30");

    const ItemRecord plain = read(loaded(testing::answerWithoutSkus()), 5, rules);
    EXPECT_EQ(plain.price, "153.6");
    EXPECT_EQ(plain.num, "99");  // the stock rule's value
    EXPECT_EQ(read(loaded(testing::answerWithoutSkus())).num, "5");
}

TEST(ItemRecordTest, TodaysAnswersReadAsTheListingToolNeedsThem) {
    struct Case {
        const char* name;
        std::string fields;
        std::string ItemRecord::*member;
        std::string expected;
        // The characters GBK has no code for, in the order met.
        std::u32string leftOut;
    };
    // Left without its closing tag so that a case can add a status first.
    const std::string sku =
        "<sku><price>5</price><quantity>3</quantity><properties>1:1</properties>";
    // With one of three SKUs deleted the quantity is 3 + 3 = 6, not the item's 9. References are
    // decoded once: "&amp;lt;" ends as "&lt;", while "&gt;" becomes ">", which the cleaning turns
    // into a space, as it does the "." after it.
    const Case cases[] = {
        {"another shop's categories", "<seller_cids>,123,456,</seller_cids>",
         &ItemRecord::seller_cids, "", U""},
        {"a deleted SKU is left out",
         "<num>9</num><skus>" + sku + "<status>normal</status></sku>" + sku +
             "<status>delete</status></sku></skus>",
         &ItemRecord::skuProps, "5:3::1:1;;", U""},
        {"the quantity of the SKUs still sold",
         "<num>9</num><skus>" + sku + "</sku>" + sku + "<status>delete</status></sku>" + sku +
             "</sku></skus>",
         &ItemRecord::num, "6", U""},
        {"a quantity that is no number keeps the item's",
         "<num>9</num><skus>" + sku + "</sku><sku><quantity>x</quantity></sku></skus>",
         &ItemRecord::num, "9", U""},
        {"every SKU deleted", "<num>9</num><skus>" + sku + "<status>delete</status></sku></skus>",
         &ItemRecord::skuProps, ";", U""},
        {"no outer ids", "<skus>" + sku + "</sku></skus>", &ItemRecord::skuProps, "5:3::1:1;;",
         U""},
        {"references decoded before the cleaning",
         "<title>&#34;A&#34;&#x4E2D;&#25991;&amp;lt;b&gt;.</title>", &ItemRecord::title,
         gbk("\"A\"中文&lt;b  "), U""},
        {"what GBK cannot hold left out and named", "<title>新\xF0\x9F\x98\x80款&#x1F525;!</title>",
         &ItemRecord::title, gbk("新款!"), U"\U0001F600\U0001F525"},
        {"a reference naming no character stays", "<title>&#xZZ;&#0;&#;&</title>",
         &ItemRecord::title, "&#xZZ;&#0;&#;&", U""},
        {"other texts decoded too", "<input_str>A&#38;B</input_str>", &ItemRecord::input_str, "A&B",
         U""},
    };
    for (const Case& c : cases) {
        const ItemRecord record = read(itemWith(c.fields));
        EXPECT_EQ(testing::utf8(record.*c.member), testing::utf8(c.expected)) << c.name;
        EXPECT_TRUE(record.leftOut == c.leftOut) << c.name;
    }
}

TEST(ItemRecordTest, SpacesAtTheEndsOfEachSkuSegmentAreTrimmedAsTheTextGrows) {
    // The spaces before 1 and 3 stand at the front of a segment and go; those after "p" and 4 are
    // followed by ";" or ":" and stay. The second SKU has no outer id or properties, yet keeps
    // their colons.
    const XmlDocument document = itemWith(
        "<skus><sku><price> 1</price><quantity>2</quantity><properties>p </properties></sku>"
        "<sku><price>　3</price><quantity>4 </quantity></sku></skus>");
    // Only the front of the text is ever open to the trim: each segment ends in ";".
    EXPECT_EQ(read(document).skuProps, "1:2::p ;3:4 ::;;");
}

TEST(ItemRecordTest, ReplacementPairsActOnTheCleanedTitleInOrder) {
    ExportOptions options;
    // The empty find text is skipped, so "never" must not appear in the title.
    options.replacements = {{{" ", "-"}, {"", "never"}, {gbk("女"), gbk("男")}}};
    const XmlDocument document = loaded(testing::answerWithSkus());
    // The pairs see the spaces the cleaning made.
    EXPECT_EQ(read(document, 5, options).title, gbk("新款-连衣裙-夏-男-款-"));
}

TEST(ItemRecordTest, AnAnswerWithoutAnItemGivesAnEmptyTitle) {
    // A refusal still yields a record, and its empty title shows that there was no item. A
    // document that was never loaded reads the same way.
    const ItemRecord record = read(loaded(testing::refusalAnswer()), 4);
    EXPECT_EQ(record.title, "");
    EXPECT_EQ(record.skuProps, ";");
    EXPECT_EQ(read(XmlDocument{}).title, "");
}

TEST(TextReplacementsTest, PairsApplyInTurnWithCaseSkippingEmptyFindTexts) {
    struct Case {
        std::array<TextReplacement, 3> pairs;
        std::string text, replaced;
    };
    // In the first case "aXb" becomes "bXb" and then "cXc". In the second "ab" becomes "ac" and
    // then "bc", as a pair that has run does not run again.
    const Case cases[] = {
        {{{{"a", "b"}, {"b", "c"}, {"", "x"}}}, "aXb", "cXc"},  // pair 2 sees pair 1's result
        {{{{"b", "c"}, {"a", "b"}, {}}}, "ab", "bc"},
        {{{{"x", ""}, {}, {}}}, "xXx", "X"},                         // with case; a pair may delete
        {{{{gbk("|"), "!"}, {}, {}}}, gbk("亅|"), gbk("亅") + "!"},  // never inside a character
        {{{{}, {}, {}}}, "same", "same"},
    };
    for (const Case& c : cases) {
        ExportOptions options;
        options.replacements = c.pairs;
        EXPECT_EQ(applyReplacements(c.text, options), c.replaced) << c.text;
    }
}

}  // namespace
}  // namespace tavelund
