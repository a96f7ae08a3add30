// tavelund-cli sync run as a program against the sandbox's shop that changes between two
// collections ("edited.localhost", sandbox/ShopEdits.h).

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <set>
#include <thread>

#include "export/PackageReader.h"
#include "sandbox/Catalogue.h"
#include "settings/IniFile.h"
#include "support/CliRun.h"
#include "support/FileText.h"
#include "support/SandboxSuite.h"
#include "support/TempDir.h"
#include "text/FileWriting.h"

namespace tavelund {
namespace {

using testing::CliRun;
using testing::runCli;

class SyncCommandTest : public testing::SandboxSuite {
protected:
    void SetUp() override {
        ASSERT_EQ(control("/reset"), "ok");
        const std::string port = std::to_string(sandbox().port());
        const IniFile ini(options_);
        ASSERT_TRUE(ini.write("SERVICE", "gateway", url("gw", "/router/rest")));
        ASSERT_TRUE(ini.write("SERVICE", "config", url("config", "/zandle_api/")));
        ASSERT_TRUE(ini.write("SERVICE", "item_host", "item.localhost:" + port));
        ASSERT_TRUE(ini.write("SERVICE", "mall_host", "detail.localhost:" + port));
    }

    CliRun sync(const std::string& package, std::vector<std::string> more = {}) const {
        std::vector<std::string> arguments = {"sync",
                                              "--url",
                                              shop(),
                                              "--out",
                                              path(package + ".csv").string(),
                                              "--options",
                                              options_.string(),
                                              "--history",
                                              history_.string()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return runCli(arguments, dir_.path());
    }
    std::string shop() const { return url("edited", "/search.htm"); }
    std::filesystem::path path(const std::string& name) const { return dir_.path() / name; }

    static void edit(const std::string& query) {
        ASSERT_EQ(control("/shop-edit?" + query), "ok") << query;
    }

    // "change item_id field" of every row of a changes file after its header.
    std::multiset<std::string> changesIn(const std::string& file) const {
        const auto records = csvRecords(testing::fileText(path(file)));
        EXPECT_TRUE(records) << records.reason();
        std::multiset<std::string> rows;
        for (std::size_t i = 1; records && i < records->size(); ++i) {
            const std::vector<std::string>& row = (*records)[i];
            rows.insert(row.at(0) + " " + row.at(1) + " " + row.at(3));
        }
        return rows;
    }

    // The item ids of a package's lines, by the line's text holding the id in its own column.
    std::set<std::string> itemsOf(const std::string& package,
                                  const std::set<std::string>& candidates) const {
        const auto records = csvRecords(testing::fileText(path(package)));
        EXPECT_TRUE(records) << records.reason();
        std::set<std::string> found;
        for (std::size_t i = 3; records && i < records->size(); ++i) {
            for (const std::string& field : (*records)[i]) {
                if (candidates.contains(field)) {
                    found.insert(field);
                }
            }
        }
        EXPECT_EQ(found.size(), records ? records->size() - 3 : 0) << package;
        return found;
    }

    testing::TempDir dir_;
    std::filesystem::path options_ = dir_.path() / "options.ini";
    std::filesystem::path history_ = dir_.path() / "history.sqlite";
    const sandbox::Catalogue catalogue_;
};

std::string itemId(int place) {
    return std::to_string(15000100 + place);
}

TEST_F(SyncCommandTest, AFirstSyncExportsEveryItemAndOneWithoutChangeNothing) {
    const CliRun first = sync("first");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::multiset<std::string> allNew = {"new 15000101 ", "new 15000102 ", "new 15000103 ",
                                               "new 15000104 "};
    EXPECT_EQ(changesIn("first.changes.csv"), allNew);
    EXPECT_EQ(itemsOf("first.csv", {itemId(1), itemId(2), itemId(3), itemId(4)}).size(), 4u);

    const CliRun again = sync("again");
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_FALSE(std::filesystem::exists(path("again.csv")));
    EXPECT_EQ(testing::fileText(path("again.changes.csv")),
              "change,item_id,title,field,old,new\r\n");
    EXPECT_NE(again.err.find("no new item"), std::string::npos) << again.err;
}

// Collected and exported once; then every kind of change in the shop; then one sync finds
// exactly those changes, exports exactly the new items and, with --recheck, exactly the changed
// ones; a sync after it finds nothing.
TEST_F(SyncCommandTest, FindsEveryKindOfChangeAndExportsExactlyWhatIsNewOrChanged) {
    edit("add=6");  // 10 items: 15000101 to 15000110
    const std::string list = path("list.txt").string();
    const CliRun collected =
        runCli({"collect", "--mode", "shop", "--url", shop(), "--out", list, "--options",
                options_.string(), "--history", history_.string()},
               dir_.path());
    ASSERT_EQ(collected.exitCode, 0) << collected.err;
    const CliRun exported = runCli({"export", "--list", list, "--out", path("copy.csv").string(),
                                    "--options", options_.string(), "--history", history_.string()},
                                   dir_.path());
    ASSERT_EQ(exported.exitCode, 0) << exported.err;

    // Each change on an item of its own that can show it.
    const auto record = [&](int place) {
        return catalogue_.recordOfShopItem(static_cast<std::uint64_t>(15000100 + place));
    };
    std::set<int> free = {4, 5, 6, 7, 8, 9, 10};
    const auto take = [&](auto fits) {
        for (const int place : free) {
            if (fits(record(place))) {
                free.erase(place);
                return place;
            }
        }
        ADD_FAILURE() << "no item of the shop fits";
        return 0;
    };
    const auto liveSkus = [](const sandbox::CatalogueItem& item) {
        return std::ranges::count(item.skus, std::string("normal"), &sandbox::CatalogueSku::status);
    };
    const int skusDropped = take([&](const auto& item) {
        return liveSkus(item) >= 2 && item.skus.back().status == "normal";
    });
    const int skuRepriced = take([&](const auto& item) { return liveSkus(item) >= 1; });
    const int picturesDropped = take([](const auto& item) { return item.itemImgs.size() >= 2; });
    const int restocked = take([&](const auto& item) { return liveSkus(item) == 0; });
    const int described = take([](const auto&) { return true; });

    edit("add=2");  // 15000111 and 15000112
    edit("item=" + itemId(1) + "&delist=1");
    edit("item=" + itemId(2) + "&price=99.50");
    edit("item=" + itemId(3) + "&title=retitled");
    // A hostile title on a new item, which the report shows as the shop's page gives it.
    edit("item=" + itemId(12) + "&title=%3Cscript%3Ealert(1)%3C%2Fscript%3E");
    edit("item=" + itemId(skusDropped) + "&skus=drop");
    edit("item=" + itemId(skuRepriced) + "&sku_price=1.23");
    edit("item=" + itemId(picturesDropped) + "&pictures=drop");
    edit("item=" + itemId(restocked) + "&quantity=4321");
    edit("item=" + itemId(described) + "&description=more");

    const CliRun synced = sync("news", {"--recheck", "--report", path("report.html").string()});
    ASSERT_EQ(synced.exitCode, 0) << synced.err;
    std::multiset<std::string> expected = {
        "new 15000111 ",
        "new 15000112 ",
        "gone 15000101 ",
        "price 15000102 price",
        "changed 15000102 price",
        "changed 15000103 title",
        "changed " + itemId(skusDropped) + " skus",
        "changed " + itemId(skusDropped) + " quantity",  // the SKUs' sum is the item's
        "changed " + itemId(skuRepriced) + " sku_price",
        "changed " + itemId(picturesDropped) + " pictures",
        "changed " + itemId(restocked) + " quantity",
        "changed " + itemId(described) + " description",
    };
    if (liveSkus(record(2)) > 0) {
        expected.insert("changed 15000102 sku_price");  // its SKUs move with the price
    }
    EXPECT_EQ(changesIn("news.changes.csv"), expected);
    EXPECT_EQ(itemsOf("news.csv", {itemId(11), itemId(12)}),
              (std::set<std::string>{itemId(11), itemId(12)}));
    const std::set<std::string> changed = {itemId(2),
                                           itemId(3),
                                           itemId(skusDropped),
                                           itemId(skuRepriced),
                                           itemId(picturesDropped),
                                           itemId(restocked),
                                           itemId(described)};
    EXPECT_EQ(itemsOf("news.changed.csv", changed), changed);
    // The two packages share their folder; each still holds every picture it names.
    for (const char* package : {"news.csv", "news.changed.csv"}) {
        const CliRun check = runCli({"check", path(package).string()}, dir_.path());
        EXPECT_EQ(check.exitCode, 0) << package << check.out << check.err;
    }

    // The page shows the hostile title as text, loads nothing and runs nothing.
    const std::string page = testing::fileText(path("report.html"));
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(page.find("src=\"data:image/"), std::string::npos);
    EXPECT_EQ(page.find("src=\"http"), std::string::npos);
    EXPECT_NE(page.find("default-src 'none'"), std::string::npos);

    const CliRun quiet = sync("quiet", {"--recheck"});
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_TRUE(changesIn("quiet.changes.csv").empty());
    EXPECT_FALSE(std::filesystem::exists(path("quiet.csv")));
    EXPECT_FALSE(std::filesystem::exists(path("quiet.changed.csv")));
}

// Killed while it exports its new items, a sync has recorded nothing of its collection: the
// history reads as before and the next sync finds the same items new. Meanwhile a second sync of
// the shop refuses to start.
TEST_F(SyncCommandTest, AKilledSyncLeavesTheHistoryAsItWasAndHoldsOffASecond) {
    ASSERT_EQ(sync("first").exitCode, 0);
    edit("add=2");
    ASSERT_EQ(control("/picture-faults?every=1&kind=stall"), "ok");
    const pid_t pid =
        testing::startCli({"sync", "--url", shop(), "--out", path("killed.csv").string(),
                           "--options", options_.string(), "--history", history_.string()},
                          dir_.path());
    // Its package's folder appears once its export has begun.
    for (int wait = 0; wait < 200 && !std::filesystem::exists(path("killed")); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const CliRun second = sync("second");
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.err.find("another sync of"), std::string::npos) << second.err;
    ::kill(pid, SIGKILL);
    EXPECT_EQ(testing::waitForCli(pid), 128 + SIGKILL);

    ASSERT_EQ(control("/picture-faults?every=0"), "ok");
    const CliRun again = sync("again");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(changesIn("again.changes.csv"),
              (std::multiset<std::string>{"new 15000105 ", "new 15000106 "}));
}

// A history that cannot be opened stops a sync, which needs it; a collection and an export go
// on without it and say so once. The file is kept as it was.
TEST_F(SyncCommandTest, AHistoryThatIsNoDatabaseStopsTheSyncAloneAndIsKept) {
    ASSERT_TRUE(writeFileAtomically(history_, std::string(2048, 'x')));
    const CliRun run = sync("never");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(history_.string()), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(path("never.csv")));

    const std::string list = path("list.txt").string();
    const CliRun collected =
        runCli({"collect", "--mode", "shop", "--url", shop(), "--out", list, "--options",
                options_.string(), "--history", history_.string()},
               dir_.path());
    const CliRun exported = runCli({"export", "--list", list, "--out", path("copy.csv").string(),
                                    "--options", options_.string(), "--history", history_.string()},
                                   dir_.path());
    for (const CliRun* ran : {&collected, &exported}) {
        EXPECT_EQ(ran->exitCode, 0) << ran->err;
        const std::string said = "店铺历史没有记录：";
        const std::size_t at = ran->err.find(said);
        ASSERT_NE(at, std::string::npos) << ran->err;
        EXPECT_NE(ran->err.find(history_.string(), at), std::string::npos) << ran->err;
        EXPECT_EQ(ran->err.find(said, at + 1), std::string::npos) << ran->err;
    }
    EXPECT_EQ(itemsOf("copy.csv", {itemId(1), itemId(2), itemId(3), itemId(4)}).size(), 4u);
    EXPECT_EQ(testing::fileText(history_), std::string(2048, 'x'));
}

}  // namespace
}  // namespace tavelund
