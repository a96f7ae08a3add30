#include "api/XmlDocument.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/Gbk.h"

namespace tavelund {
namespace {

using testing::gbk;

// Checks what a load must leave whatever it read: node n at position n - 1, the root closed last,
// children closed before their parent and pointing back at it.
void expectConsistent(const XmlDocument& document, bool loaded) {
    const auto& nodes = document.nodes();
    if (!loaded) {
        EXPECT_TRUE(nodes.empty());
        EXPECT_EQ(document.root(), 0);
        EXPECT_TRUE(document.cdataSections().empty());
        return;
    }
    ASSERT_EQ(document.root(), static_cast<std::int32_t>(nodes.size()));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        ASSERT_EQ(nodes[i].number, static_cast<std::int32_t>(i + 1));
        for (std::int32_t child : nodes[i].children) {
            ASSERT_GE(child, 1);
            ASSERT_LT(child, nodes[i].number);
            ASSERT_EQ(nodes[child - 1].parent, nodes[i].number);
        }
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
        const bool loaded = document.load(c.document);
        EXPECT_TRUE(loaded);
        EXPECT_EQ(document.text(c.path), c.text);
        EXPECT_EQ(document.childCount(c.path), c.count);
        expectConsistent(document, loaded);
    }
}

TEST(XmlDocumentTest, NodesAreNumberedInClosingOrder) {
    XmlDocument document;
    ASSERT_TRUE(document.load("<a><b>1</b><b>2</b><c/></a>"));
    const auto& nodes = document.nodes();
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[0].name, "b");
    EXPECT_EQ(nodes[1].name, "b");
    EXPECT_EQ(nodes[2].name, "c");
    EXPECT_EQ(nodes[3].name, "a");
    EXPECT_EQ(document.root(), 4);
    EXPECT_EQ(nodes[3].children, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(nodes[2].parent, 4);  // an empty element gets its parent when that closes
    EXPECT_EQ(nodes[3].parent, 0);

    // Children of an element never closed keep parent 0.
    ASSERT_TRUE(document.load("<a><x><b/><c>1</c>"));
    ASSERT_EQ(document.nodes().size(), 2u);
    EXPECT_EQ(document.nodes()[0].parent, 0);
    EXPECT_EQ(document.nodes()[1].parent, 0);
    EXPECT_EQ(document.root(), 2);
}

TEST(XmlDocumentTest, FailedLoadsLeaveTheDocumentEmpty) {
    const std::string failing[] = {
        "<a><b>1 > 0</b></a>",  // the start tag is named "b>1"
        "<a>x</a>tail",         // the end tag is named "atail"
        "<a flag>",             // an attribute without "="
        "<a></a/>",             // an end tag that is also an empty element
        "<a></b>",
        "</a>",
        "<a><b></a>",
        "<a",
        "<a>1</a><b",
        "abc<a>1</a>",
        "<a x \t= \"1\">",  // the tab goes before the space does, so "x" stands alone
        "<a x=1 y>",
    };
    XmlDocument document([] { return std::string("QWERT"); });
    for (const std::string& bytes : failing) {
        SCOPED_TRACE(bytes);
        ASSERT_TRUE(document.load("<a><b><![CDATA[1]]></b></a>"));
        EXPECT_FALSE(document.load(bytes));
        expectConsistent(document, false);
        EXPECT_EQ(document.text("@#0"), "");
        EXPECT_EQ(document.childCount("@1"), 0);
    }
}

TEST(XmlDocumentTest, TagsGiveNamesAndAttributes) {
    using Attributes = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        std::string document, name;
        Attributes attributes;
    };
    const Case cases[] = {
        {"<a x = \"1\" y=\"2\"></a>", "a", {{"x", "1"}, {"y", "2"}}},
        {"<a x\t =\r\n\"1\"></a>", "a", {{"x", "1"}}},
        {"<c k=\"v\"/>", "c", {{"k", "v"}}},
        {"<c k=\"v\" />", "c", {{"k", "v"}}},
        {"<c/>", "c", {}},
        {"<a t=\"p q\" u=1 w='3'></a>", "a", {{"t", "p q"}, {"u", "1"}, {"w", "'3'"}}},
        {"<a  x=\"a\"\"b\"   / ></a>", "a", {{"x", "ab"}}},
        {"<a x==1 y=></a>", "a", {{"x", "=1"}, {"y", ""}}},
        {"< a x=1></ >", "", {{"x", "1"}}},  // no name: "a" is the first token and is passed over
        {"<a\tx=1/>", "a\tx=1", {}},         // only spaces cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        XmlDocument document;
        ASSERT_TRUE(document.load(c.document));
        ASSERT_FALSE(document.nodes().empty());
        EXPECT_EQ(document.nodes().front().name, c.name);
        EXPECT_EQ(document.nodes().front().attributes, c.attributes);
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
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?><t>😀</t>", "?"},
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
    EXPECT_FALSE(document.load("<?xml encoding=\"gbk\"?><t>1</t>" + std::string(1, '\0')));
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

    XmlDocument document;
    ASSERT_TRUE(document.load("<a><b><![CDATA[1]]></b><c><![CDATA[2</c></a>"));
    EXPECT_EQ(document.cdataSections(), std::vector<std::string>{"1"});
}

TEST(XmlDocumentTest, TheMarkerIsDrawnUntilOneIsAbsent) {
    std::vector<std::string> draws = {"QWERT", "QWERT", "ZXCVB"};
    std::size_t drawn = 0;
    XmlDocument document([&] { return draws[drawn++]; });
    ASSERT_TRUE(document.load("<a><b>@QWERT,1.</b><c><![CDATA[x]]></c></a>"));
    EXPECT_EQ(drawn, 3u);
    EXPECT_EQ(document.cdataMarker(), "@ZXCVB");
    EXPECT_EQ(document.text("a/b"), "@QWERT,1.");
    EXPECT_EQ(document.text("a/c"), "x");

    // Without a section a marker is still chosen, and the clock-seeded draw gives "@" and five
    // capital letters.
    XmlDocument seeded;
    ASSERT_TRUE(seeded.load("<a>1</a>"));
    ASSERT_EQ(seeded.cdataMarker().size(), 6u);
    EXPECT_EQ(seeded.cdataMarker()[0], '@');
    for (char c : seeded.cdataMarker().substr(1)) {
        EXPECT_TRUE(c >= 'A' && c <= 'Z') << seeded.cdataMarker();
    }
}

TEST(XmlDocumentTest, WithoutAFreeDrawTheFirstAbsentMarkerIsTaken) {
    int drawn = 0;
    XmlDocument document([&] {
        ++drawn;
        return std::string("AAAAA");
    });
    ASSERT_TRUE(document.load(
        "<a><b>@AAAAA @AAAAB @AAAAD</b><c>@AAAA<![CDATA[<x>]]></c><d>@AAAAAC</d></a>"));
    EXPECT_EQ(drawn, 100);
    EXPECT_EQ(document.cdataMarker(), "@AAAAC");
    EXPECT_EQ(document.text("a/b"), "@AAAAA @AAAAB @AAAAD");
    EXPECT_EQ(document.text("a/c"), "<x>");
    EXPECT_EQ(document.text("a/d"), "@AAAAAC");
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
    bytes += "--><a><b><![CDATA[x]]></b><c>1</c></a>";
    XmlDocument document([] { return std::string("AAAAA"); });
    ASSERT_TRUE(document.load(bytes));
    EXPECT_EQ(document.cdataMarker(), "");
    EXPECT_TRUE(document.cdataSections().empty());
    EXPECT_EQ(document.text("a/b"), "");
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
// changed. None may crash the reader or leave it inconsistent.
class RandomAnswers {
public:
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
        return declarations[below(3)] + element(0);
    }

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

    std::string element(int depth) {
        static const std::string names[] = {"a", "b", "c", "msg", "sku"};
        static const std::string texts[] = {"1", " x ", "\r\n ", "中文", "&lt;", "@AAAAA,1."};
        const std::string& name = names[below(std::size(names))];
        std::string bytes = "<" + name + (below(3) == 0 ? " k = \"v w\" j='1'" : "");
        if (depth > 4 || below(4) == 0) {
            return bytes + "/>";
        }
        bytes += ">";
        for (std::size_t n = below(5); n > 0; --n) {
            const std::size_t kind = below(4);
            if (kind <= 1) {
                bytes += element(depth + 1);
            } else if (kind == 2) {
                bytes += texts[below(std::size(texts))];
            } else {
                bytes += "<![CDATA[<p>" + texts[below(std::size(texts))] + "]]]>";
            }
        }
        return bytes + "</" + name + ">";
    }

    std::mt19937 random_{20130924};
};

TEST(XmlDocumentTest, SurvivesRandomAndMutatedAnswers) {
    const std::string paths[] = {
        "a",      "a/b", "@1", "@1/msg",   "@#0",  "@#1", "@#2/@1",
        "a/@2/c", "@",   "@#", "b/@1/sku", "a//b", "/",   "@#99999999999999999999"};
    RandomAnswers answers;
    XmlDocument document;
    int loadedTrees = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string bytes = round % 3 == 0   ? answers.soup()
                                  : round % 3 == 1 ? answers.tree()
                                                   : answers.mutated(answers.tree());
        SCOPED_TRACE(round);
        const bool loaded = document.load(bytes);
        loadedTrees += loaded && document.root() > 0;
        expectConsistent(document, loaded);
        for (const std::string& path : paths) {
            document.text(path);
            EXPECT_LE(document.childCount(path), document.root());
        }
        for (std::int32_t n = 1; n <= document.root(); ++n) {
            EXPECT_EQ(document.childCount("@#" + std::to_string(n)),
                      static_cast<std::int32_t>(document.nodes()[n - 1].children.size()));
        }
    }
    // Generated trees load, so most rounds reach the element rules, not only the failures.
    EXPECT_GT(loadedTrees, 1000);
}

}  // namespace
}  // namespace tavelund
