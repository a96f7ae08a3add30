#include "api/CredentialList.h"

#include <gtest/gtest.h>

#include "support/Gbk.h"

namespace tavelund {
namespace {

using testing::gbk;

TEST(CredentialListTest, ReadsTheAttributesOfTheRootsChildrenInOrder) {
    struct Case {
        const char* name;
        std::string document;
        std::vector<AppCredential> expected;
    };
    const Case cases[] = {
        {"three children, any names",
         R"(<?xml version="1.0"?><apps><app appkey="k1" appsecret="s1"/>)"
         R"(<x appsecret="s2" appkey="k2" note="n"/><!-- c --><y appkey="k3" appsecret="s3">)"
         R"(<deeper appkey="no" appsecret="no"/>text</y></apps>)",
         {{"k1", "s1"}, {"k2", "s2"}, {"k3", "s3"}}},
        {"a child without appsecret", R"(<r><a appkey="k"/></r>)", {{"k", ""}}},
        {"names compare exactly", R"(<r><a AppKey="k" appsecret="s"/></r>)", {{"", "s"}}},
        {"keys as child elements",
         "<r><app><appkey>k</appkey><appsecret>s</appsecret></app></r>",
         {{"", ""}}},
        {"entities decoded",
         R"(<r><a appkey="a&amp;b" appsecret="&lt;s&gt;"/></r>)",
         {{"a&b", "<s>"}}},
        {"UTF-8 texts become GBK",
         R"(<r><a appkey="键" appsecret="密"/></r>)",
         {{gbk("键"), gbk("密")}}},
        {"a GBK document keeps its bytes",
         R"(<?xml version="1.0" encoding="GB2312"?><r><a appkey=")" + gbk("键") +
             R"(" appsecret="s"/></r>)",
         {{gbk("键"), "s"}}},
        {"a root without children", "<apps></apps>", {}},
        {"an empty answer", "", {}},
        {"an error page that is not XML",
         "<html><body><h1>502 Bad Gateway</h1><hr><center>nginx</body></html>",
         {}},
        {"plain text", "Service Unavailable", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CredentialList::read(c.document), c.expected);
    }
}

TEST(CredentialListTest, PositionsCountFromOneAndOutsideGiveAnEmptyCredential) {
    const CredentialList list({{"k1", "s1"}, {"k2", "s2"}});
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(1), (AppCredential{"k1", "s1"}));
    EXPECT_EQ(list.at(2), (AppCredential{"k2", "s2"}));
    for (int outside : {0, 3, -1}) {
        EXPECT_EQ(list.at(outside), AppCredential{});
    }
}

}  // namespace
}  // namespace tavelund
