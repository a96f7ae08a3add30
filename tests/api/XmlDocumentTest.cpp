#include "api/XmlDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/Gbk.h"

namespace tavelund {
namespace {

using testing::gbk;

// Whether `path` selects an element, a blank leaf included, which text and childCount alone do
// not tell from nothing: a step that selects nothing ends the path, and "@#0" steps to the root
// from anywhere. Holds for documents whose root has a value or a child.
bool selects(const XmlDocument& document, const std::string& path) {
    const std::string throughIt = path + "/@#0";
    return !document.text(throughIt).empty() || document.childCount(throughIt) > 0;
}

// What a document holding nothing answers. Each path selects something in kFilled, so a test
// that loads kFilled first sees what a later load or clear() left behind.
constexpr std::string_view kFilled = "<a>r<b><![CDATA[1]]></b></a>";
void expectEmpty(const XmlDocument& document) {
    for (const char* path : {"@1", "@#0", "@#1", "@#2", "@1/@1", "a", "a/b", "@#1/@#0"}) {
        EXPECT_EQ(document.text(path), "") << path;
        EXPECT_EQ(document.childCount(path), 0) << path;
    }
}

TEST(XmlDocumentTest, PathQueriesFollowTheRules) {
    const std::string list = "<a><b>1</b><b>2</b><c/></a>";
    const std::string pair = "<a><b>1</b></a>";
    struct Case {
        std::string document, path, text;
        std::int32_t count;
    };
    const Case cases[] = {
        {list, "a/b", "1", 0},
        {list, "a/@2", "2", 0},
        {list, "@1/b", "1", 0},
        {list, "a", "", 3},
        {list, "a/c", "", 0},
        {list, "x/b", "", 0},  // the root is not named "x"
        {list, "@2", "", 0},   // above the root only "@1" selects
        {list, "a/@0", "", 0},
        {list, "a/@4", "", 0},
        {list, "a/@", "", 0},
        {list, "@", "", 0},
        {list, "A", "", 0},  // names compare with case
        {list, "", "", 0},
        {list, "a/", "", 0},  // an empty step is a name no child has
        {list, "a/b/@1", "", 0},
        {pair, "@#1", "1", 0},
        {pair, "@#0/b", "1", 0},
        {pair, "@#2", "", 1},
        {pair, "@#9", "", 0},
        {pair, "@#0", "", 1},
        {pair, "@#00", "", 0},  // reads as 0 but is not "@#0"
        {pair, "@#", "", 0},
        {pair, "@#x", "", 0},
        {pair, "@#-1", "", 0},
        {pair, "@#1/@#2", "", 1},  // "@#n" selects wherever it stands
        {pair, "@#2/b", "1", 0},
        {pair, "x/@#1", "", 0},  // a step that selects nothing ends the path
        {"<t> x </t>", "t", " x ", 0},
        {"<t>\r\n  \t</t>", "t", "", 0},
        {"<t>&lt;b&gt;</t>", "t", "&lt;b&gt;", 0},
        {"<a>x<b/>y</a>", "a", "x", 1},  // the value ends at the next "<"
        {"<a><b>1</b></a  >", "a/b", "1", 0},
        {"<r><code>7</code><msg>refused</msg></r>", "@1/msg", "refused", 0},
        {"<r><code>7</code></r>", "@1/msg", "", 0},
        {"<a><b>1</b>", "b", "1", 0},  // truncated: b is the root
        {"<a><b>1</b>", "a/b", "", 0},
        {"<a>1</a><b>2</b>", "b", "2", 0},  // the element closed last is the root
        {"<a>1</a><b>2</b>", "a", "", 0},
        {"<a>1</a><b>2</b>", "@#1", "1", 0},  // an element beside the root has a number
        {"<?xml version=\"1.0\"?>\r\n<!DOCTYPE a>\r\n<!-- note --><a>1</a>\r\n", "a", "1", 0},
        {"<a>1</a>\n\n", "@1", "1", 0},
        {"x>y<a>1</a>", "a", "1", 0},  // text before the first "<" is a piece too
        {"<>1</ >", "", "", 0},
        {"<>1</ >", "@1", "1", 0},  // an empty name
        {"", "a", "", 0},
        {"", "@#0", "", 0},
        {"", "@1", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document + " | " + c.path);
        XmlDocument document;
        const Status loaded = document.load(c.document);
        EXPECT_TRUE(loaded) << loaded.reason();
        EXPECT_EQ(document.text(c.path), c.text);
        EXPECT_EQ(document.childCount(c.path), c.count);
    }
}

TEST(XmlDocumentTest, ElementsAreNumberedInClosingOrder) {
    XmlDocument document;
    ASSERT_TRUE(document.load("<a>r<b>1</b><b>2</b><c/></a>"));
    // Closed in the order b, b, c, a: the root is the last one and holds the others.
    EXPECT_EQ(document.text("@#1"), "1");
    EXPECT_EQ(document.text("@#2"), "2");
    EXPECT_TRUE(selects(document, "@#3"));
    EXPECT_EQ(document.childCount("@#3"), 0);
    EXPECT_EQ(document.text("@#4"), "r");
    EXPECT_EQ(document.childCount("@#4"), 3);
    EXPECT_FALSE(selects(document, "@#5"));
    EXPECT_EQ(document.text("@#4/@1"), "1");
    EXPECT_EQ(document.text("@#4/@2"), "2");
    EXPECT_TRUE(selects(document, "@#4/@3"));
    EXPECT_TRUE(selects(document, "a/c"));  // an empty element is a child like any other
    EXPECT_FALSE(selects(document, "a/@4"));

    // Elements never closed are dropped, and their children belong to no element: c, closed
    // last, is the root, and b is reachable by its number only.
    ASSERT_TRUE(document.load("<a>r<x>s<b/><c>1</c>"));
    EXPECT_EQ(document.text("@1"), "1");
    EXPECT_EQ(document.text("c"), "1");
    EXPECT_EQ(document.childCount("@#0"), 0);
    EXPECT_TRUE(selects(document, "@#1"));
    EXPECT_FALSE(selects(document, "@#3"));
    EXPECT_FALSE(selects(document, "a"));
    EXPECT_FALSE(selects(document, "x"));
}

TEST(XmlDocumentTest, FailedLoadsLeaveTheDocumentEmpty) {
    const std::string noEnd = "has no \">\"";
    const std::string unmatched = "end tag";
    const std::string noEquals = "has no \"=\"";
    struct Case {
        std::string bytes, reasonHolds;
    };
    const Case cases[] = {
        {"<a><b>1 > 0</b></a>", unmatched},  // the start tag is named "b>1"
        {"<a>x</a>tail", unmatched},         // the end tag is named "atail"
        {"<a flag>", noEquals},
        {"<a></a/>", unmatched},  // an end tag that is also an empty element
        {"<a></b>", unmatched},
        {"</a>", unmatched},
        {"<a><b></a>", unmatched},
        {"<a", noEnd},
        {"<a>1</a><b", noEnd},
        {"abc<a>1</a>", noEnd},
        {"<a x \t= \"1\">", noEquals},  // the tab goes before the space does, so "x" stands alone
        {"<a x=1 y>", noEquals},
        {"<a t=p q>", noEquals},      // unquoted, "q" is an attribute of its own
        {"<a x=\"<\">v</a>", noEnd},  // a "<" cuts the tag even inside quotes
    };
    XmlDocument document([] { return std::string("QWERT"); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        ASSERT_TRUE(document.load(kFilled));
        const Status loaded = document.load(c.bytes);
        EXPECT_FALSE(loaded);
        EXPECT_NE(loaded.reason().find(c.reasonHolds), std::string::npos) << loaded.reason();
        expectEmpty(document);
    }

    // The instance serves the next answer after a failure, and clear() empties it as a failed
    // load does.
    ASSERT_TRUE(document.load(kFilled));
    EXPECT_EQ(document.text("a/b"), "1");
    document.clear();
    expectEmpty(document);
}

// No query answers an attribute's value, so what shows is that attributes leave the element's
// name and value alone, and how the tag is cut into name and attributes.
TEST(XmlDocumentTest, AttributesLeaveNamesAndValuesAlone) {
    struct Case {
        std::string document, path, text;
        bool selects = true;
    };
    const Case cases[] = {
        {"<a x = \"1\" y=\"2\">v</a>", "a", "v"},
        {"<a x\t =\r\n\"1\">v</a>", "a", "v"},
        {"<a t=\"p q\" u=1 w='3'>v</a>", "a", "v"},  // a quoted space cuts nothing
        {"<a  x=\"a\"\"b\"   / >v</a>", "a", "v"},   // a "/" apart from ">" is passed over
        {"<a x==1 y=>v</a>", "a", "v"},
        {"< a x=1>v</ >", "@1", "v"},  // no name: "a" is the first token, passed over
        {"< a x=1>v</ >", "a", "", false},
        {"<r>v<c k=\"v\"/></r>", "r/c", ""},
        {"<r>v<c k=\"v\" /></r>", "r/c", ""},
        {"<r>v<c/></r>", "r/c", ""},
        {"<r>v<c\tk=1/></r>", "r/c\tk=1", ""},  // only spaces cut
        {"<r>v<c\tk=1/></r>", "r/c", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document + " | " + c.path);
        XmlDocument document;
        const Status loaded = document.load(c.document);
        ASSERT_TRUE(loaded) << loaded.reason();
        EXPECT_EQ(selects(document, c.path), c.selects);
        EXPECT_EQ(document.text(c.path), c.text);
    }
}

TEST(XmlDocumentTest, AnswersDeclaredAsUtf8AreConvertedToGbk) {
    const std::string price = gbk("价格");
    struct Case {
        std::string document, expected;
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><t>价格</t>", price},
        {"<?xml version=\"1.0\" ENCODING = \" utf-8 \" ?><t>价格</t>", price},
        // What GBK cannot hold stays known as its character reference.
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?><t>a😀b</t>", "a&#x1f600;b"},
        {"<?xml version=\"1.0\" encoding='utf-8'?><t>价格</t>", "价格"},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"><t>价格</t>", "价格"},  // no "?>"
        {"<?xml version=\"1.0\" encoding=\"utf8\"?><t>价格</t>", "价格"},
        {"<?xml version=\"1.0\"?><t>价格</t>", "价格"},
        {"<t>价格</t>", "价格"},
        {"<?xml version=\"1.0\" encoding=\"gb2312\"?><t>" + price + "</t>", price},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        XmlDocument document;
        ASSERT_TRUE(document.load(c.document));
        EXPECT_EQ(document.text("t"), c.expected);
    }

    // The conversion stops at the first zero byte: what follows would break the end tag.
    XmlDocument document;
    const std::string withZero = std::string("<?xml encoding=\"utf-8\"?><t>1</t>") + '\0' + "<x";
    EXPECT_TRUE(document.load(withZero));
    EXPECT_EQ(document.text("t"), "1");
    const Status unconverted =
        document.load("<?xml encoding=\"gbk\"?><t>1</t>" + std::string(1, '\0'));
    EXPECT_FALSE(unconverted);
    EXPECT_NE(unconverted.reason(), "");
    EXPECT_EQ(document.text("t"), "");
}

TEST(XmlDocumentTest, CdataSectionsAreKeptWhole) {
    const std::string trailBracket = gbk("乚");  // 0x81 0x5D: its second byte is "]"
    ASSERT_EQ(trailBracket, "\x81]");
    struct Case {
        std::string document, path, expected;
    };
    const Case cases[] = {
        {"<d>pre<![CDATA[<p>x</p>]]>post</d>", "d", "<p>x</p>"},
        {"<d><![CDATA[a < b ]] c ]> </a>]]></d>", "d", "a < b ]] c ]> </a>"},
        {"<d><![CDATA[x]]]></d>", "d", "x]"},
        {"<d><![CDATA[]]></d>", "d", ""},
        {"<d><![CDATA[ \r\n ]]></d>", "d", ""},  // blank content is still blank
        {"<d><![CDATA[" + trailBracket + "]>]]></d>", "d", trailBracket + "]>"},
        {"<a><b><![CDATA[1]]></b><c>x<![CDATA[2]]><![CDATA[3]]></c></a>", "a/b", "1"},
        {"<a><b><![CDATA[1]]></b><c>x<![CDATA[2]]><![CDATA[3]]></c></a>", "a/c", "2"},
        // A section without "]]>" stays as written; its "<!" piece is skipped.
        {"<a><b>1</b><c><![CDATA[half</c></a>", "a/c", ""},
        {"<a><b><![CDATA[1]]></b><c><![CDATA[2</c></a>", "a/b", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        XmlDocument document;
        ASSERT_TRUE(document.load(c.document));
        EXPECT_EQ(document.text(c.path), c.expected);
    }
}

TEST(XmlDocumentTest, TheMarkerIsDrawnUntilOneIsAbsent) {
    std::vector<std::string> draws = {"QWERT", "QWERT", "ZXCVB"};
    std::size_t drawn = 0;
    XmlDocument document([&] { return draws[drawn++]; });
    // Had the reader taken "@QWERT", which the answer holds, b would read as the section.
    ASSERT_TRUE(document.load("<a><b>@QWERT,1.</b><c><![CDATA[x]]></c></a>"));
    EXPECT_EQ(drawn, 3u);
    EXPECT_EQ(document.text("a/b"), "@QWERT,1.");
    EXPECT_EQ(document.text("a/c"), "x");

    // Without a section a marker is still drawn, anew at each load.
    drawn = 1;
    ASSERT_TRUE(document.load("<a>1</a>"));
    EXPECT_EQ(drawn, 2u);

    // The clock-seeded draw finds a marker as well.
    XmlDocument seeded;
    ASSERT_TRUE(seeded.load("<a>@<![CDATA[<b>]]></a>"));
    EXPECT_EQ(seeded.text("a"), "<b>");
}

TEST(XmlDocumentTest, WithoutAFreeDrawTheFirstAbsentMarkerIsTaken) {
    int drawn = 0;
    XmlDocument document([&] {
        ++drawn;
        return std::string("AAAAA");
    });
    // Each marker the answer holds is followed by a placeholder's tail, so taking one of them
    // would turn its value into the section. "@AAAAAC" holds "@AAAAA" only.
    ASSERT_TRUE(
        document.load("<a><b>@AAAAA,1.</b><e>@AAAAB,1.</e><f>@AAAAD,1.</f>"
                      "<c>@AAAA<![CDATA[<x>]]></c><d>@AAAAAC,1.</d></a>"));
    EXPECT_EQ(drawn, 100);
    EXPECT_EQ(document.text("a/b"), "@AAAAA,1.");
    EXPECT_EQ(document.text("a/e"), "@AAAAB,1.");
    EXPECT_EQ(document.text("a/f"), "@AAAAD,1.");
    EXPECT_EQ(document.text("a/c"), "<x>");
    EXPECT_EQ(document.text("a/d"), "@AAAAAC,1.");
}

TEST(XmlDocumentTest, WhenEveryMarkerOccursSectionsStayAsWritten) {
    // Every "@" + five letters, about 71 MB, in a comment; the draw collides at once, and the
    // declaration spares a search for "encoding" through all of it.
    std::string bytes = "<?xml encoding=\"gbk\"?><!--";
    bytes.reserve(72'000'000);
    std::string marker = "@AAAAA";
    for (;;) {
        bytes += marker;
        int i = 5;
        while (i >= 1 && marker[i] == 'Z') {
            marker[i--] = 'A';
        }
        if (i == 0) {
            break;
        }
        ++marker[i];
    }
    // The section is not lifted: its "<!" piece is skipped, and b keeps the text before it.
    bytes += "--><a><b>v<![CDATA[x]]></b><c>1</c></a>";
    XmlDocument document([] { return std::string("AAAAA"); });
    ASSERT_TRUE(document.load(bytes));
    EXPECT_EQ(document.text("a/b"), "v");
    EXPECT_EQ(document.text("a/c"), "1");
}

// A gateway answer as the workers receive it, read through the paths of the item record.
TEST(XmlDocumentTest, ReadsAGatewayAnswer) {
    const std::string answer = R"(<?xml version="1.0" encoding="utf-8" ?>
<item_get_response>
  <item>
    <approve_status>onsale</approve_status>
    <cid>50010850</cid>
    <desc><![CDATA[<p>纯棉 <b>连衣裙</b></p><img src="http://img.example/a.jpg?x=1&amp;y=2"> ]] ok]]></desc>
    <freight_payer>seller</freight_payer>
    <item_imgs list="true">
      <item_img><id>0</id><position>0</position><url>http://img.example/main.jpg</url></item_img>
      <item_img><id>1</id><position>1</position><url>http://img.example/side.jpg</url></item_img>
    </item_imgs>
    <location><city>杭州</city><state>浙江</state></location>
    <num>30</num>
    <price>128.00</price>
    <prop_imgs list="true">
      <prop_img><properties>1627207:28341</properties><url>http://img.example/black.jpg</url></prop_img>
    </prop_imgs>
    <props>20509:28315;1627207:28341</props>
    <skus list="true">
      <sku><outer_id></outer_id><price>128.00</price><properties>1627207:28341</properties><quantity>10</quantity></sku>
      <sku><outer_id>A-2</outer_id><price>138.00</price><properties>1627207:28320</properties><quantity>20</quantity></sku>
    </skus>
    <title>2013 新款 春装 &amp; 连衣裙</title>
  </item>
</item_get_response>)";
    XmlDocument document;
    ASSERT_TRUE(document.load(answer));
    const std::string item = "item_get_response/item/";
    EXPECT_EQ(document.text(item + "title"), gbk("2013 新款 春装 &amp; 连衣裙"));
    EXPECT_EQ(document.text(item + "cid"), "50010850");
    EXPECT_EQ(document.text(item + "location/state"), gbk("浙江"));
    EXPECT_EQ(document.text(item + "location/city"), gbk("杭州"));
    EXPECT_EQ(document.text(item + "price"), "128.00");
    EXPECT_EQ(document.text(item + "num"), "30");
    EXPECT_EQ(document.text(item + "freight_payer"), "seller");
    EXPECT_EQ(document.text(item + "approve_status"), "onsale");
    EXPECT_EQ(document.text(item + "has_warranty"), "");
    EXPECT_EQ(document.text(item + "props"), "20509:28315;1627207:28341");
    ASSERT_EQ(document.childCount(item + "skus"), 2);
    EXPECT_EQ(document.text(item + "skus/@1/price"), "128.00");
    EXPECT_EQ(document.text(item + "skus/@1/outer_id"), "");
    EXPECT_EQ(document.text(item + "skus/@2/outer_id"), "A-2");
    EXPECT_EQ(document.text(item + "skus/@2/quantity"), "20");
    EXPECT_EQ(document.text(item + "skus/@2/properties"), "1627207:28320");
    ASSERT_EQ(document.childCount(item + "item_imgs"), 2);
    EXPECT_EQ(document.text(item + "item_imgs/@2/url"), "http://img.example/side.jpg");
    ASSERT_EQ(document.childCount(item + "prop_imgs"), 1);
    EXPECT_EQ(document.text(item + "prop_imgs/@1/properties"), "1627207:28341");
    EXPECT_EQ(
        document.text(item + "desc"),
        gbk("<p>纯棉 <b>连衣裙</b></p><img src=\"http://img.example/a.jpg?x=1&amp;y=2\"> ]] ok"));
    EXPECT_EQ(document.text("@1/msg"), "");

    // The same instance serves the next item: an error answer replaces the item entirely.
    ASSERT_TRUE(
        document.load("<?xml version=\"1.0\" encoding=\"utf-8\" ?><error_response>"
                      "<code>27</code><msg>Invalid session</msg></error_response>"));
    EXPECT_EQ(document.text("@1/msg"), "Invalid session");
    EXPECT_EQ(document.text(item + "title"), "");
    EXPECT_EQ(document.childCount(item + "skus"), 0);
}

// Random answers: a soup of fragments, generated trees, and generated trees with a few bytes
// changed. None may crash the reader; a generated tree must come back with the shape it was
// written with.
class RandomAnswers {
public:
    // One element of the last tree(): its path of "@k" steps from the root, its number in
    // closing order and how many children it was written with.
    struct Element {
        std::string path;
        std::int32_t number = 0;
        std::int32_t children = 0;
    };

    std::string soup() {
        // clang-format off
        static const std::string fragments[] = {
            "<a>", "</a>", "<b x=\"1\">", "</b>", "<c/>", "<msg>", "</msg>", "<![CDATA[", "]]>",
            "<!--", "-->", "<?xml version=\"1.0\" encoding=\"utf-8\"?>", "<?xml encoding=\"gbk\"?>",
            "text", " ", "\r\n", "<", ">", "/", "=", "\"", "@", ",1.", "@AAAAA",
            std::string(1, '\0'), "中文", "\x81", "\x81]", "\xFE", "&amp;"};
        // clang-format on
        std::string bytes;
        for (std::size_t n = below(40); n > 0; --n) {
            bytes += fragments[below(std::size(fragments))];
        }
        return bytes;
    }

    std::string tree() {
        const char* declarations[] = {"", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n",
                                      "<?xml version=\"1.0\" encoding=\"gbk\"?>"};
        elements_.clear();
        closed_ = 0;
        return declarations[below(3)] + element(0, "@1");
    }
    const std::vector<Element>& elements() const { return elements_; }

    std::string mutated(std::string bytes) {
        for (std::size_t n = 1 + below(4); n > 0 && !bytes.empty(); --n) {
            const std::size_t at = below(bytes.size());
            const auto byte = static_cast<char>(below(256));
            const std::size_t kind = below(3);
            if (kind == 0) {
                bytes.insert(at, 1, byte);
            } else if (kind == 1) {
                bytes.erase(at, 1);
            } else {
                bytes[at] = byte;
            }
        }
        return bytes;
    }

private:
    std::size_t below(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }

    std::string element(int depth, const std::string& path) {
        static const std::string names[] = {"a", "b", "c", "msg", "sku"};
        static const std::string texts[] = {"1", " x ", "\r\n ", "中文", "&lt;", "@AAAAA,1."};
        const std::size_t at = elements_.size();
        elements_.push_back({path});
        const std::string& name = names[below(std::size(names))];
        std::string bytes = "<" + name + (below(3) == 0 ? " k = \"v w\" j='1'" : "");
        if (depth > 4 || below(4) == 0) {
            elements_[at].number = ++closed_;
            return bytes + "/>";
        }
        bytes += ">";
        std::int32_t children = 0;
        for (std::size_t n = below(5); n > 0; --n) {
            const std::size_t kind = below(4);
            if (kind <= 1) {
                bytes += element(depth + 1, path + "/@" + std::to_string(++children));
            } else if (kind == 2) {
                bytes += texts[below(std::size(texts))];
            } else {
                bytes += "<![CDATA[<p>" + texts[below(std::size(texts))] + "]]]>";
            }
        }
        elements_[at].number = ++closed_;
        elements_[at].children = children;
        return bytes + "</" + name + ">";
    }

    std::mt19937 random_{20130924};
    std::vector<Element> elements_;
    std::int32_t closed_ = 0;
};

TEST(XmlDocumentTest, SurvivesRandomAndMutatedAnswers) {
    const std::string paths[] = {
        "a",      "a/b", "@1", "@1/msg",   "@#0",  "@#1", "@#2/@1",
        "a/@2/c", "@",   "@#", "b/@1/sku", "a//b", "/",   "@#99999999999999999999"};
    RandomAnswers answers;
    XmlDocument document;
    int loadedTrees = 0;
    for (int round = 0; round < 3000; ++round) {
        SCOPED_TRACE(round);
        const bool whole = round % 3 == 1;
        const std::string bytes = round % 3 == 0 ? answers.soup()
                                  : whole        ? answers.tree()
                                                 : answers.mutated(answers.tree());
        const Status loaded = document.load(bytes);
        // Every element starts at a "<", so no number reaches past their count.
        const auto pieces = std::count(bytes.begin(), bytes.end(), '<');
        const std::string beyond = "@#" + std::to_string(pieces + 1);
        EXPECT_EQ(document.text(beyond), "");
        EXPECT_EQ(document.childCount(beyond), 0);
        EXPECT_EQ(document.text("@1"), document.text("@#0"));
        EXPECT_EQ(document.childCount("@1"), document.childCount("@#0"));
        for (const std::string& path : paths) {
            const std::string text = document.text(path);
            const std::int32_t count = document.childCount(path);
            EXPECT_GE(count, 0);
            EXPECT_LE(count, pieces);
            if (!loaded) {
                EXPECT_EQ(text, "") << path;
                EXPECT_EQ(count, 0) << path;
            }
        }
        // A tree fails to load where text follows an end tag; one that loads has the shape it
        // was written with, by path and by number.
        if (!whole || !loaded) {
            continue;
        }
        ++loadedTrees;
        const auto& elements = answers.elements();
        for (const RandomAnswers::Element& element : elements) {
            SCOPED_TRACE(element.path);
            EXPECT_EQ(document.childCount(element.path), element.children);
            EXPECT_EQ(document.childCount("@#" + std::to_string(element.number)), element.children);
        }
        const std::string root = "@#" + std::to_string(elements.size());
        EXPECT_EQ(document.childCount("@#0"), document.childCount(root));
        EXPECT_EQ(document.text("@#0"), document.text(root));
        EXPECT_FALSE(selects(document, "@#" + std::to_string(elements.size() + 1)));
    }
    // Enough generated trees load that the element rules, not only the failures, are reached.
    EXPECT_GT(loadedTrees, 500);
}

}  // namespace
}  // namespace tavelund
