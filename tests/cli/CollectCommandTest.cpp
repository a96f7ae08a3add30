// tavelund-cli collect, run as a program against the sandbox.

#include <gtest/gtest.h>

#include <sstream>

#include "lists/ItemListFile.h"
#include "sandbox/ShopCatalogue.h"
#include "settings/IniFile.h"
#include "support/CliRun.h"
#include "support/Gbk.h"
#include "support/SandboxSuite.h"
#include "support/TempDir.h"
#include "text/CharacterReferences.h"

namespace tavelund {
namespace {

using Arguments = std::vector<std::string>;

// Runs the collect command as a separate program and judges it by its exit code, its output and
// the list file. SetUp writes an options file whose item and mall hosts lead to the sandbox's
// port, and collect() passes that file with the list path, so a test gives just the mode and the
// address. Tests of faulty arguments go through run() instead.
class CollectCommandTest : public testing::SandboxSuite {
protected:
    void SetUp() override {
        SandboxSuite::SetUp();
        const std::string port = std::to_string(sandbox().port());
        // The options file has to exist before a run: naming one that is missing is a usage error,
        // as the none.ini case below shows.
        IniFile ini(options_);
        ASSERT_TRUE(ini.write("SERVICE", "item_host", "item.localhost:" + port));
        ASSERT_TRUE(ini.write("SERVICE", "mall_host", "detail.localhost:" + port));
    }

    testing::CliRun run(const Arguments& arguments) const {
        return testing::runCli(arguments, folder_.path());
    }

    testing::CliRun collect(const std::string& mode, const std::string& address) const {
        return run({"collect", "--mode", mode, "--url", address, "--out", list_.string(),
                    "--options", options_.string()});
    }

    // A final line end adds no empty line, so "a\nb\n" gives two lines and empty text gives none.
    // A carriage return stays in its line, which lets the crawl test look for one.
    static std::vector<std::string> linesOf(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // Declared before the two paths because their initialisers call folder_.path(), and members
    // are initialised in order of declaration.
    testing::TempDir folder_;
    std::filesystem::path options_ = folder_.path() / "options.ini";
    std::filesystem::path list_ = folder_.path() / "宝贝列表.txt";
};

TEST_F(CollectCommandTest, ShopIsCrawledToItsEndIntoTheListFile) {
    const testing::CliRun result = collect("shop", url("tiny", "/"));
    EXPECT_EQ(result.exitCode, 0) << result.err;

    // The expected rows come from the sandbox's own definition of the shop, so they follow it when
    // its listings change; the counts in the log lines below are written out and would need
    // editing.
    const sandbox::ShopResultPage page = sandbox::resultPage(sandbox::shopDefinition("tiny"), 0, 1);
    std::vector<ItemListRow> expected;
    for (const sandbox::ShopListing& listing : page.listings) {
        // The page's text of the title, its character references decoded.
        expected.push_back({decodeCharacterReferences(listing.title), listing.price,
                            "http://item.localhost:" + std::to_string(sandbox().port()) +
                                "/item.htm?id=" + listing.itemId,
                            listing.itemId});
    }
    // A list that fails to load becomes an empty one, which differs from the expected rows and
    // fails the comparison without reading a missing value. The order of the rows counts too.
    EXPECT_EQ(ItemListFile::load(list_).valueOr({}), expected);

    // Standard output holds the log's lines in UTF-8, one per line, and nothing else.
    const std::vector<std::string> lines = linesOf(result.out);
    // Fatal, because the lines are indexed next. They are compared by their ends since each starts
    // with the time of the run.
    ASSERT_EQ(lines.size(), 5u) << result.out;
    EXPECT_TRUE(lines[0].ends_with("  共搜索到：4 个商品"));
    EXPECT_TRUE(lines[1].ends_with("  宝贝页码从第 1 页到第  1  页下载，总页码数是 1 页！"));
    EXPECT_TRUE(lines[2].ends_with("  正在读取宝贝列表 第：  1 /1 页"));
    EXPECT_TRUE(lines[3].ends_with("  读取成功，成功提取了：  4  个宝贝"));
    EXPECT_TRUE(lines[4].ends_with("  宝贝下载完成 【共提取了：  4  个宝贝】"));
    for (const std::string& line : lines) {
        // The year character shows that the line has its time text and that the output is UTF-8,
        // as this source is.
        EXPECT_NE(line.find("年"), std::string::npos) << line;
        EXPECT_EQ(line.find('\r'), std::string::npos) << line;
    }
}

TEST_F(CollectCommandTest, SingleItemGivesOneRow) {
    const std::string address = url("item", "/item.htm?id=15000103");
    EXPECT_EQ(collect("item", address).exitCode, 0);
    const auto rows = ItemListFile::load(list_);
    ASSERT_TRUE(rows);
    // Fatal, since the first row is read next.
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0].itemId, "15000103");
    // The list's texts are compared as GBK bytes; a plain ASCII address is the same in both
    // encodings.
    EXPECT_EQ((*rows)[0].address, testing::gbk(address));
}

TEST_F(CollectCommandTest, NothingCollectedWritesNoFileAndFails) {
    const testing::CliRun result = collect("item", url("item", "/item.htm?id=99"));
    EXPECT_EQ(result.exitCode, 1);
    // The failure, then why.
    const std::vector<std::string> lines = linesOf(result.out);
    ASSERT_EQ(lines.size(), 2u) << result.out;
    EXPECT_TRUE(lines[0].ends_with("  地址输入不正确，未识别到宝贝！"));
    EXPECT_NE(lines[1].find(" 的页面里没有宝贝编号（itemId）"), std::string::npos);
    // A failed run must not leave an empty list behind that could pass for a result.
    EXPECT_FALSE(std::filesystem::exists(list_));
}

TEST_F(CollectCommandTest, UnwritableListFileFailsWithItsReason) {
    // The folder "missing" is not created, so the list cannot be written. The arguments themselves
    // are well formed, hence exit code 1 and not the 2 of a usage error.
    const testing::CliRun result =
        run({"collect", "--mode", "item", "--url", url("item", "/item.htm?id=15000103"), "--out",
             (folder_.path() / "missing" / "list.txt").string(), "--options", options_.string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_FALSE(result.err.empty());
}

TEST_F(CollectCommandTest, UsageErrorsExitWithTwoAndNoOutput) {
    const std::string address = url("tiny", "/");
    const std::string out = list_.string();
    // An options file no one can open: the link leads to itself.
    const std::filesystem::path loop = folder_.path() / "loop.ini";
    // Opening a link that leads to itself fails whatever rights the user has, so the case also
    // holds when the tests run as root, where removed read permission would not stop the open.
    std::filesystem::create_symlink(loop, loop);
    // One fault per case, in order: no command, an unknown command, no address, an unknown mode,
    // an unknown option, an option given twice, an options file that does not exist and one that
    // cannot be opened. A new case should likewise break a single rule, or it will not show which
    // one was refused.
    const Arguments cases[] = {
        {},
        {"gather", "--mode", "shop", "--url", address, "--out", out},
        {"collect", "--mode", "shop", "--out", out},
        {"collect", "--mode", "store", "--url", address, "--out", out},
        {"collect", "--mode", "shop", "--url", address, "--out", out, "--verbose"},
        {"collect", "--mode", "shop", "--url", address, "--out", out, "--mode", "item"},
        {"collect", "--mode", "shop", "--url", address, "--out", out, "--options",
         (folder_.path() / "none.ini").string()},
        {"collect", "--mode", "shop", "--url", address, "--out", out, "--options", loop.string()},
    };
    for (const Arguments& arguments : cases) {
        const testing::CliRun result = run(arguments);
        EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(arguments);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("usage: tavelund-cli"), std::string::npos);
    }
    // The arguments are judged before anything is fetched, so the sandbox has seen no request
    // after all the cases.
    EXPECT_TRUE(sandbox().requests().empty());
}

}  // namespace
}  // namespace tavelund
