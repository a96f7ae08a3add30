/*
 * Runs a table of description texts through rewrittenDescription and compares each result with the
 * exact expected string, covering entities, commas, quotes and line ends.
 */
#include "export/DescriptionStage.h"

#include <gtest/gtest.h>

#include "support/Gbk.h"

namespace tavelund {
namespace {

using testing::gbk;

TEST(DescriptionTextTest, RewritesEntitiesCommasQuotesAndLineEnds) {
    struct Case {
        const char* name;
        std::string desc;
        std::string expected;
    };
    // Quotes, lt and gt are decoded from a single escape, but nbsp, ldquo, rdquo and hellip only
    // behind &amp;, so a plain &nbsp; stays. &quot; gives two quotes, not four: its output must
    // not be doubled again. In "c\r\r\n" only the final CR LF pair goes, leaving "c\r".
    const Case cases[] = {
        {"quot", "a&quot;b&quot;", "a\"\"b\"\""},
        {"comma", "a,b,", gbk("a，b，")},
        {"lt and gt", "&lt;p&gt;", "<p>"},
        {"nbsp", "a&amp;nbsp;&amp;nbsp;b", "a  b"},
        {"ldquo and rdquo", "&amp;ldquo;x&amp;rdquo;", gbk("“x”")},
        {"hellip", "x&amp;hellip;", gbk("x…")},
        {"CR LF pairs", "a\r\nb\r\n", "ab"},
        {"lone CR and LF stay", "a\rb\nc\r\r\n", "a\rb\nc\r"},
        {"raw quotes doubled once", "alt=\"\" \"x\"", "alt=\"\"\"\" \"\"x\"\""},
        {"both forms of a tag alike",
         "&lt;IMG src=&quot;http://h/a.jpg&quot;&gt;<IMG src=\"http://h/a.jpg\">",
         "<IMG src=\"\"http://h/a.jpg\"\"><IMG src=\"\"http://h/a.jpg\"\">"},
        {"commas inside addresses", "<img src=\"http://h/a,b.jpg?x=1,2\">",
         gbk("<img src=\"\"http://h/a，b.jpg?x=1，2\"\">")},
        {"with case only", "&QUOT;&LT;&amp;NBSP;&nbsp;&ldquo;",
         "&QUOT;&LT;&amp;NBSP;&nbsp;&ldquo;"},
        {"one level of entities", "&amp;lt;&amp;amp;nbsp;&amp;", "&amp;lt;&amp;amp;nbsp;&amp;"},
        {"Chinese text untouched", gbk("夏季新款“亅”"), gbk("夏季新款“亅”")},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the name
        // tells which one failed.
        EXPECT_EQ(rewrittenDescription(c.desc), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace tavelund
