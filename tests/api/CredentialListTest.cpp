/*
 * Checks how credentials are read from an XML document, how the list hands them out by position,
 * and how loading fills it. The plain tests parse texts in memory; the fixture's tests load from
 * the sandbox's server or from a temporary folder. Together they pin the order in the list,
 * document before stored, and what a failed load leaves behind.
 */
#include "api/CredentialList.h"

#include <gtest/gtest.h>

#include <fstream>

#include "net/FetchBytes.h"
#include "sandbox/MarketState.h"
#include "settings/SettingsFile.h"
#include "support/Gbk.h"
#include "support/SandboxSuite.h"
#include "support/TempDir.h"

namespace tavelund {
namespace {

using testing::gbk;

TEST(CredentialListTest, ReadsTheAttributesOfTheRootsChildrenInOrder) {
    struct Case {
        const char* name;
        std::string document;
        std::vector<AppCredential> expected;
    };
    // Each child of the root gives one credential, even if neither attribute is found: the missing
    // text is empty and the entry still takes its position. Elements deeper down count for
    // nothing, so "deeper" in the first case adds no fourth pair.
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CredentialList::read(c.document).value(), c.expected);
    }
    // Not a document at all: a failure that says so, not a document without credentials.
    for (const char* notXml :
         {"", "<html><body><h1>502 Bad Gateway</h1><hr><center>nginx</body></html>",
          "Service Unavailable"}) {
        const Result<std::vector<AppCredential>> read = CredentialList::read(notXml);
        ASSERT_FALSE(read) << notXml;
        // Only the start of the reason is fixed; what follows the bracket may differ for each
        // input.
        EXPECT_TRUE(read.reason().starts_with("not an XML document (")) << read.reason();
    }
}

TEST(CredentialListTest, PositionsCountFromOneAndOutsideGiveAnEmptyCredential) {
    const CredentialList list({{"k1", "s1"}, {"k2", "s2"}});
    EXPECT_EQ(list.size(), 2);
    // The parentheses keep the macro from splitting the braced pair at its comma.
    EXPECT_EQ(list.at(1), (AppCredential{"k1", "s1"}));
    EXPECT_EQ(list.at(2), (AppCredential{"k2", "s2"}));
    // With two entries, 0 and 3 are the nearest positions outside on either side.
    for (int outside : {0, 3, -1}) {
        EXPECT_EQ(list.at(outside), AppCredential{});
    }
}

class CredentialLoadTest : public testing::SandboxSuite {
protected:
    // A test may have changed how the sandbox answers; without the reset the next one would meet
    // that answer.
    void TearDown() override { control("/reset"); }

    // Walks the list by position as its users do, so the result shows document and stored
    // credentials in the order they are handed out.
    static std::vector<AppCredential> all(const CredentialList& list) {
        std::vector<AppCredential> credentials;
        for (int position = 1; position <= list.size(); ++position) {
            credentials.push_back(list.at(position));
        }
        return credentials;
    }
};

TEST_F(CredentialLoadTest, TheDocumentBesideTheBaseAddressFillsTheList) {
    CredentialList list;
    EXPECT_TRUE(list.load(Transfers(), url("config", "/zandle_api/")));

    std::vector<AppCredential> expected;
    for (const auto& [key, secret] : sandbox::sandboxCredentials()) {
        expected.push_back({key, secret});
    }
    EXPECT_EQ(all(list), expected);
    const testing::LoggedRequest request = onlyRequest();
    EXPECT_EQ(request.method, "GET");
    // The base already ends in a slash and the file name is joined with another, hence the doubled
    // one.
    EXPECT_EQ(request.target, "/zandle_api//app3.xml");
}

TEST_F(CredentialLoadTest, ALocalDocumentServesAsWell) {
    testing::TempDir dir;
    // The blank in the folder's name makes the address need more than the bare path.
    const std::filesystem::path folder = dir.path() / "options 1";
    std::filesystem::create_directories(folder);
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // the load reads it.
    std::ofstream(folder / "app3.xml") << R"(<r><a appkey="k" appsecret="s"/></r>)";

    CredentialList list;
    EXPECT_TRUE(list.load(Transfers(), folderUrl(folder)));
    EXPECT_EQ(all(list), (std::vector<AppCredential>{{"k", "s"}}));
}

TEST_F(CredentialLoadTest, NoCredentialFailsAndSaysWhereItLooked) {
    const auto loadFails = [](const std::string& base) {
        // Starts with a credential so that the empty list below proves that a failed load drops
        // the earlier ones rather than leaving them.
        CredentialList list(std::vector<AppCredential>{{"old", "old"}});
        const Status loaded = list.load(Transfers(), base);
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(loaded.reason().starts_with(base + "/app3.xml")) << loaded.reason();
        EXPECT_TRUE(list.empty());
    };
    ASSERT_EQ(control("/config?answer=empty"), "ok");
    loadFails(url("config", "/zandle_api/"));
    ASSERT_EQ(control("/config?answer=error"), "ok");
    loadFails(url("config", "/zandle_api/"));
    loadFails("http://127.0.0.1:1/zandle_api/");  // nothing listens
}

// The document's credentials come first, the user's stored ones after them, whichever is loaded
// last; a failed document leaves the stored ones to sign.
TEST_F(CredentialLoadTest, StoredCredentialsFollowTheDocumentsAndOutliveAFailedOne) {
    testing::TempDir dir;
    std::ofstream(dir.path() / "app3.xml") << R"(<r><a appkey="d1" appsecret="ds1"/></r>)";
    CredentialList list;
    list.setStored({{"u1", "us1"}, {"u2", "us2"}});
    EXPECT_TRUE(list.load(Transfers(), folderUrl(dir.path())));
    EXPECT_EQ(all(list), (std::vector<AppCredential>{{"d1", "ds1"}, {"u1", "us1"}, {"u2", "us2"}}));
    // Replaces the stored pairs as a whole and leaves the document's alone: u1 and u2 go, d1
    // stays.
    list.setStored({{"u3", "us3"}});
    EXPECT_EQ(all(list), (std::vector<AppCredential>{{"d1", "ds1"}, {"u3", "us3"}}));

    // With the document gone the load fails and d1 is dropped, while u3 moves up to position 1.
    std::filesystem::remove(dir.path() / "app3.xml");
    EXPECT_FALSE(list.load(Transfers(), folderUrl(dir.path())));
    EXPECT_EQ(all(list), (std::vector<AppCredential>{{"u3", "us3"}}));
    EXPECT_EQ(list.stored(), (std::vector<AppCredential>{{"u3", "us3"}}));
}

}  // namespace
}  // namespace tavelund
