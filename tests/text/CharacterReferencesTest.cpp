#include "text/CharacterReferences.h"

#include <gtest/gtest.h>

#include "support/Gbk.h"

namespace tavelund {
namespace {

using testing::gbk;

TEST(CharacterReferencesTest, BecomeTheCharactersTheyStandFor) {
    struct Case {
        const char* text;
        const char* decoded;
        std::u32string leftOut;
    };
    const Case cases[] = {
        {"T恤&amp;短裤", "T恤&短裤", U""},
        {"&lt;新款&gt; &quot;包邮&quot; &apos;a&apos;&nbsp;b", "<新款> \"包邮\" 'a' b", U""},
        {"&#38;&#x26;&#X4E2D;&#20013;", "&&中中", U""},
        // What is no reference or names no character stays as it stands.
        {"A & B &amp &unknown; &#; &#xZZ; &#0; &#xD800;",
         "A & B &amp &unknown; &#; &#xZZ; &#0; &#xD800;", U""},
        {"&amp;amp;", "&amp;", U""},  // decoded once
        // A character GBK cannot hold is left out and told.
        {"新款&#x1F600;!&#128293;", "新款!", U"\U0001F600\U0001F525"},
    };
    for (const Case& c : cases) {
        std::u32string leftOut;
        EXPECT_EQ(decodeCharacterReferences(gbk(c.text), &leftOut), gbk(c.decoded)) << c.text;
        EXPECT_TRUE(leftOut == c.leftOut) << c.text;
    }
}

}  // namespace
}  // namespace tavelund
