// tavelund-cli against a sandbox that fails in the ways shops and disks do: for each fault, the
// exit code, the totals the program reports, and what is really on disk. Nothing may be counted
// as done that is not there.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "export/PackageLayout.h"
#include "export/PackageReader.h"
#include "lists/ItemListFile.h"
#include "sandbox/Catalogue.h"
#include "sandbox/CrawlFaultSite.h"
#include "sandbox/ShopCatalogue.h"
#include "settings/IniFile.h"
#include "support/CliRun.h"
#include "support/FileText.h"
#include "support/Gbk.h"
#include "support/SandboxSuite.h"
#include "support/TempDir.h"
#include "text/Encoding.h"
#include "text/FileWriting.h"

namespace tavelund {
namespace {

namespace fs = std::filesystem;
using testing::gbk;

constexpr int kListed = 4;  // catalogue items in every export's list

// What one export must end with.
struct ExportCase {
    const char* name;
    std::vector<std::string> faults = {};  // control requests made before the export
    fs::path out = "宝贝包.csv";           // below the case's folder
    std::function<void(const fs::path& folder)> arrange = [](const fs::path&) {};
    std::vector<std::string> extraIds = {};  // list rows the catalogue does not hold
    int exitCode = 0;
    int written = kListed;      // items in the package
    bool picturesLost = false;  // whether every picture is missing, or none
};

void PrintTo(const ExportCase& c, std::ostream* out) {
    *out << c.name;
}

// The text of the totals line the export logs last, as numbers.
struct Totals {
    int written = -1;
    int failed = -1;
    int pictures = -1;
};

Totals totalsOf(const std::string& out) {
    Totals totals;
    const std::size_t at = out.rfind("数据包共 ");
    if (at != std::string::npos) {
        std::sscanf(out.c_str() + at, "数据包共 %d 个宝贝，失败 %d 个宝贝，%d 张图片未能下载",
                    &totals.written, &totals.failed, &totals.pictures);
    }
    return totals;
}

class ExportFaults : public testing::SandboxSuite,
                     public ::testing::WithParamInterface<ExportCase> {
protected:
    void SetUp() override {
        SandboxSuite::SetUp();
        ASSERT_EQ(control("/reset"), "ok");
        const IniFile ini(folder() / "options.ini");
        ASSERT_TRUE(ini.write("SERVICE", "gateway", url("gw", "/router/rest")));
        ASSERT_TRUE(ini.write("SERVICE", "config", url("config", "/zandle_api/")));
        ASSERT_TRUE(ini.write("SERVICE", "mall_host", "detail.tmall.localhost"));
        ASSERT_TRUE(ini.write("SAVE", "type", "5"));
    }

    fs::path folder() const { return dir.path(); }

    const sandbox::Catalogue catalogue;
    testing::TempDir dir;
};

TEST_P(ExportFaults, ReportWhatIsOnDisk) {
    const ExportCase& c = GetParam();
    std::vector<ItemListRow> rows;
    int pictures = 0;  // of the catalogue items listed
    for (int i = 0; i < kListed; ++i) {
        const sandbox::CatalogueItem& item = catalogue.items()[static_cast<std::size_t>(i)];
        rows.push_back({gbk("宝贝"), item.price, "http://item.localhost/item.htm?id=" + item.numIid,
                        item.numIid});
        pictures += static_cast<int>(item.itemImgs.size() + item.propImgs.size());
    }
    for (const std::string& id : c.extraIds) {
        rows.push_back({gbk("宝贝"), "", "http://item.localhost/item.htm?id=" + id, id});
    }
    ASSERT_TRUE(ItemListFile::save(folder() / "list.txt", rows));
    ASSERT_GT(pictures, 0);
    for (const std::string& fault : c.faults) {
        ASSERT_EQ(control(fault), "ok") << fault;
    }
    c.arrange(folder());
    const fs::path out = folder() / c.out;
    const fs::path packageFolder = out.parent_path() / out.stem();

    const testing::CliRun run =
        testing::runCli({"export", "--list", (folder() / "list.txt").string(), "--out",
                         out.string(), "--options", (folder() / "options.ini").string()},
                        folder());

    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    if (c.exitCode == 1) {
        EXPECT_FALSE(fs::exists(out));
        EXPECT_NE(run.lastError().find(packageFolder.string()), std::string::npos)
            << run.lastError();
        return;
    }
    // The package holds exactly the items the totals name, and its lines name exactly the
    // picture files on disk, each a whole picture of the catalogue.
    const auto records = csvRecords(testing::fileText(out));
    ASSERT_TRUE(records) << records.reason();
    ASSERT_GE(records->size(), 3u);
    const int lines = static_cast<int>(records->size()) - 3;
    std::set<std::string> named;
    for (std::size_t i = 3; i < records->size(); ++i) {
        const std::string& picture = (*records)[i].at(packageLayout(5).positions.picture);
        for (std::size_t at = 0, end; (end = picture.find("|;", at)) != std::string::npos;
             at = end + 2) {
            named.insert(picture.substr(at, 32) + ".tbi");
        }
    }
    std::set<std::string> onDisk;
    std::set<std::string> wholePictures;
    for (const sandbox::CatalogueItem& item : catalogue.items()) {
        for (const auto* list : {&item.itemImgs, &item.propImgs}) {
            for (const sandbox::CataloguePicture& picture : *list) {
                wholePictures.insert(sandbox::Catalogue::pictureBytes(picture));
            }
        }
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(packageFolder)) {
        onDisk.insert(entry.path().filename().string());
        EXPECT_TRUE(wholePictures.contains(testing::fileText(entry.path()))) << entry.path();
    }
    EXPECT_EQ(named, onDisk);

    const Totals totals = totalsOf(run.out);
    EXPECT_EQ(lines, c.written);
    EXPECT_EQ(totals.written, c.written);
    EXPECT_EQ(totals.failed, kListed + static_cast<int>(c.extraIds.size()) - c.written);
    EXPECT_EQ(totals.pictures, pictures - static_cast<int>(onDisk.size()));
    EXPECT_EQ(totals.pictures, c.picturesLost ? pictures : 0);
    // The rows that failed are listed for a retry, and the journal stays for it to continue.
    const fs::path retryList = fs::path(out) += ".retry.txt";
    const fs::path journal = fs::path(out) += ".journal";
    std::vector<std::string> retryIds;
    for (const ItemListRow& row : ItemListFile::load(retryList).valueOr({})) {
        retryIds.push_back(row.itemId);
    }
    EXPECT_EQ(retryIds, c.extraIds);
    EXPECT_EQ(fs::exists(journal), !c.extraIds.empty());
    // An item the gateway does not know fails in the gateway's words, without trying every
    // credential and without asking for a pause meant for a busy gateway.
    for (const std::string& id : c.extraIds) {
        EXPECT_NE(run.out.find("下载失败：the gateway answered 560 Remote service error: "
                               "isv.item-not-exist num_iid:" +
                               id + "\n"),
                  std::string::npos)
            << run.out;
    }
    EXPECT_EQ(run.out.find("App参数调用"), std::string::npos);
    EXPECT_EQ(run.out.find("淘宝接口忙"), std::string::npos);
    const std::string retried = c.extraIds.empty()
                                    ? ""
                                    : " (their rows are in " + retryList.string() +
                                          ": export it with --resume into the same package)";
    const std::string firstFailure =
        c.extraIds.empty() ? ""
                           : "; the first failed: the gateway answered 560 Remote service error: "
                             "isv.item-not-exist num_iid:" +
                                 c.extraIds.front();
    if (c.exitCode == 3) {
        EXPECT_EQ(run.lastError(),
                  "tavelund-cli export: " + out.string() + " holds " + std::to_string(c.written) +
                      " items; " + std::to_string(totals.failed) + " of " +
                      std::to_string(rows.size()) + " items failed" + retried + ", " +
                      std::to_string(totals.pictures) +
                      " pictures are missing, the check found 0 problems" + firstFailure);
    } else {
        EXPECT_EQ(run.err, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Export, ExportFaults,
    ::testing::Values(
        ExportCase{.name = "clean"},
        ExportCase{.name = "pictures answer 404",
                   .faults = {"/picture-faults?every=1&kind=404"},
                   .exitCode = 3,
                   .picturesLost = true},
        ExportCase{.name = "pictures answer 500",
                   .faults = {"/picture-faults?every=1&kind=500"},
                   .exitCode = 3,
                   .picturesLost = true},
        ExportCase{.name = "picture connections reset",
                   .faults = {"/picture-faults?every=1&kind=reset"},
                   .exitCode = 3,
                   .picturesLost = true},
        ExportCase{.name = "pictures cut short",
                   .faults = {"/picture-faults?every=1&kind=cut"},
                   .exitCode = 3,
                   .picturesLost = true},
        // A few KB/s, but never silent: they arrive whole.
        ExportCase{.name = "slow pictures", .faults = {"/picture-faults?every=1&kind=slow"}},
        ExportCase{.name = "an item the gateway does not know", .extraIds = {"42"}, .exitCode = 3},
        ExportCase{
            .name = "a folder name outside GBK",
            .out = "Jörg/宝贝包.csv",
            .arrange = [](const fs::path& folder) { fs::create_directory(folder / "Jörg"); }},
        ExportCase{.name = "a file where the package folder should be",
                   .arrange =
                       [](const fs::path& folder) {
                           ASSERT_TRUE(writeFileAtomically(folder / "宝贝包", "a file"));
                       },
                   .exitCode = 1},
        ExportCase{.name = "a file where the save folder should be",
                   .out = "plain/宝贝包.csv",
                   .arrange =
                       [](const fs::path& folder) {
                           ASSERT_TRUE(writeFileAtomically(folder / "plain", "a file"));
                       },
                   .exitCode = 1}),
    [](const auto& info) {
        std::string name;
        for (const char c : std::string(info.param.name)) {
            if (std::isalnum(static_cast<unsigned char>(c))) {
                name += c;
            }
        }
        return name;
    });

// tavelund-cli against today's gateway: errors that ask to wait, to try again, or that no
// credential cures; descriptions with https and scheme-less pictures on the marketplace's own
// names (reached on loopback through the connect-to table); items without outer ids and with
// deleted SKUs.
class TodaysGateway : public testing::SandboxSuite {
protected:
    void SetUp() override {
        SandboxSuite::SetUp();
        ASSERT_EQ(control("/reset"), "ok");
        const IniFile ini(dir.path() / "options.ini");
        ASSERT_TRUE(ini.write("SERVICE", "gateway", url("gw", "/router/rest")));
        ASSERT_TRUE(ini.write("SERVICE", "config", url("config", "/zandle_api/")));
        ASSERT_TRUE(ini.write("SERVICE", "mall_host", "detail.tmall.localhost"));
        ASSERT_TRUE(ini.write("SERVICE", "ca_file", sandbox().caFile().string()));
        std::string table;
        for (const std::string& entry : sandbox().connectTo()) {
            table += entry + " ";
        }
        ASSERT_TRUE(ini.write("SERVICE", "connect_to", table));
        ASSERT_TRUE(ini.write("SERVICE", "ban_wait_limit", "1"));
        ASSERT_TRUE(ini.write("SERVICE", "retry_pause_ms", "20"));
        ASSERT_TRUE(ini.write("SAVE", "type", "5"));
    }

    testing::CliRun exportItems(const std::vector<const sandbox::CatalogueItem*>& items) {
        std::vector<ItemListRow> rows;
        for (const sandbox::CatalogueItem* item : items) {
            rows.push_back({gbk("宝贝"), item->price,
                            "http://item.localhost/item.htm?id=" + item->numIid, item->numIid});
        }
        EXPECT_TRUE(ItemListFile::save(dir.path() / "list.txt", rows));
        sandbox().clearLog();
        return testing::runCli({"export", "--list", (dir.path() / "list.txt").string(), "--out",
                                out().string(), "--options", (dir.path() / "options.ini").string()},
                               dir.path());
    }
    fs::path out() const { return dir.path() / "宝贝包.csv"; }
    int gatewayRequests() const {
        int count = 0;
        for (const testing::LoggedRequest& request : sandbox().requests()) {
            count += request.target.starts_with("/router/rest") ? 1 : 0;
        }
        return count;
    }
    std::vector<const sandbox::CatalogueItem*> firstItems(int count) const {
        std::vector<const sandbox::CatalogueItem*> items;
        for (int i = 0; i < count; ++i) {
            items.push_back(&catalogue.items()[static_cast<std::size_t>(i)]);
        }
        return items;
    }

    const sandbox::Catalogue catalogue;
    testing::TempDir dir;
};

TEST_F(TodaysGateway, BansAndFaultsOfThePlatformCostNoItem) {
    struct Case {
        const char* name;
        std::vector<std::string> errors;
        const char* logged;  // a line the export must log
    };
    // Each for one item, so that one worker meets all of it.
    const std::string item = "&num_iid=" + catalogue.items()[2].numIid;
    const Case cases[] = {
        {"every credential banned",
         {"/gateway-error?error=ban&seconds=30&calls=3" + item},
         "淘宝接口限流：等待 1 秒后继续"},
        {"the platform's faults", {"/gateway-error?error=isp&calls=3" + item}, "下载完成"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(control("/reset"), "ok");
        for (const std::string& error : c.errors) {
            ASSERT_EQ(control(error), "ok");
        }
        fs::remove_all(dir.path() / "宝贝包");
        fs::remove(out());
        const testing::CliRun run = exportItems(firstItems(4));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(totalsOf(run.out).written, 4) << run.out;
        EXPECT_NE(run.out.find(c.logged), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("下载失败"), std::string::npos) << run.out;
    }
}

TEST_F(TodaysGateway, AnApplicationTheGatewayRefusesEndsTheJobOnce) {
    ASSERT_EQ(control("/gateway-error?error=method"), "ok");
    const testing::CliRun run = exportItems(firstItems(12));
    // No item was written that a seller could use.
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::string message =
        "淘宝接口拒绝了本程序的App，下载已停止（the gateway refused the application: 22 Invalid "
        "Method）：请检查App的Key和Secret是否正确，以及App是否有调用 taobao.item.get 的权限";
    const std::size_t at = run.out.find(message);
    ASSERT_NE(at, std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(message, at + 1), std::string::npos) << "once";
    // No credential was cycled for it, and the items not begun were not asked for.
    EXPECT_EQ(run.out.find("App参数调用"), std::string::npos);
    EXPECT_LE(gatewayRequests(), 5);
    EXPECT_EQ(totalsOf(run.out).written, 0);
    EXPECT_EQ(ItemListFile::load(fs::path(out()) += ".retry.txt").valueOr({}).size(), 12u);
}

TEST_F(TodaysGateway, TodaysItemsMakeAWholePackage) {
    const IniFile ini(dir.path() / "options.ini");
    ASSERT_TRUE(ini.write("DL_PIC", "download", gbk("真")));
    ASSERT_TRUE(ini.write("DL_PIC", "taobao_only", gbk("真")));
    std::vector<const sandbox::CatalogueItem*> items = {&catalogue.pictureShowcase(true),
                                                        &catalogue.pictureShowcase(false)};
    const auto withDeletedSku = std::ranges::find_if(catalogue.items(), [](const auto& item) {
        return !item.skus.empty() && item.skus.back().status == "delete";
    });
    ASSERT_NE(withDeletedSku, catalogue.items().end());
    items.push_back(&*withDeletedSku);
    const testing::CliRun run = exportItems(items);

    const auto records = csvRecords(testing::fileText(out()));
    ASSERT_TRUE(records) << records.reason();
    ASSERT_EQ(records->size(), 3u + 3u) << run.out;
    for (std::size_t i = 3; i < records->size(); ++i) {
        const CsvRecord& record = (*records)[i];
        const std::string desc = gbkToUtf8(record.at(20));
        // Every picture on the marketplace's own names is a local copy or gone; only the
        // outside host's, skipped as not the marketplace's, stays.
        EXPECT_EQ(desc.find("alicdn"), std::string::npos) << desc;
        const std::string skus = record.at(30);
        if (record.at(36) == withDeletedSku->numIid) {
            EXPECT_EQ(skus.find(withDeletedSku->skus.back().properties + ";"), std::string::npos)
                << skus;
            EXPECT_EQ(record.at(33), withDeletedSku->outerId);
        }
    }
    EXPECT_NE(run.out.find("非淘宝空间图片 已跳过"), std::string::npos);
}

// A disk that fills up during the export: a small tmpfs mounted over the package's folder in a
// mount namespace of the program's own, where the machine allows one (so nothing outlives it).
class FullDiskExport : public ExportFaults {};

TEST_F(FullDiskExport, TheLastLineSaysTheDiskIsFullAndWhere) {
    if (std::system("unshare -m --propagation private true 2>/dev/null") != 0) {
        GTEST_SKIP() << "no mount namespace on this machine";
    }
    std::vector<ItemListRow> rows;
    for (const sandbox::CatalogueItem& item : catalogue.listedItems()) {
        rows.push_back({gbk("宝贝"), item.price, "http://item.localhost/item.htm?id=" + item.numIid,
                        item.numIid});
    }
    ASSERT_TRUE(ItemListFile::save(folder() / "list.txt", rows));
    const fs::path full = folder() / "full";
    fs::create_directory(full);
    const fs::path out = full / "宝贝包.csv";
    // The tmpfs is mounted over the folder; the program then writes into it.
    const testing::CliRun run = testing::runProgram(
        "unshare",
        {"-m", "--propagation", "private", "sh", "-c",
         "mount -t tmpfs -o size=64k tmpfs \"$0\" && exec \"$@\"", full.string(),
         TAVELUND_CLI_EXECUTABLE, "export", "--list", (folder() / "list.txt").string(), "--out",
         out.string(), "--options", (folder() / "options.ini").string()},
        folder());

    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.lastError().find("磁盘空间不足"), std::string::npos) << run.err;
    EXPECT_NE(run.lastError().find(full.string()), std::string::npos) << run.err;
}

// What one collection must end with.
struct CollectCase {
    const char* name;
    const char* mode;
    std::string host;  // the shop's or the item page's host
    std::string path;
    int exitCode;
    std::size_t rows;
    std::string lastError;  // of standard error; its start, {list} for the list's path
};

void PrintTo(const CollectCase& c, std::ostream* out) {
    *out << c.name;
}

class CollectFaults : public testing::SandboxSuite,
                      public ::testing::WithParamInterface<CollectCase> {
protected:
    void SetUp() override {
        SandboxSuite::SetUp();
        const std::string port = std::to_string(sandbox().port());
        const IniFile ini(dir.path() / "options.ini");
        ASSERT_TRUE(ini.write("SERVICE", "item_host", "item.localhost:" + port));
        ASSERT_TRUE(ini.write("SERVICE", "mall_host", "detail.localhost:" + port));
    }

    testing::TempDir dir;
};

TEST_P(CollectFaults, ExitCodesAndTheListTellTheTruth) {
    const CollectCase& c = GetParam();
    const fs::path list = dir.path() / "list.txt";
    const testing::CliRun run =
        testing::runCli({"collect", "--mode", c.mode, "--url", url(c.host, c.path), "--out",
                         list.string(), "--options", (dir.path() / "options.ini").string()},
                        dir.path());

    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(ItemListFile::load(list).valueOr({}).size(), c.rows);
    std::string expectedError = c.lastError;
    if (const std::size_t at = expectedError.find("{list}"); at != std::string::npos) {
        expectedError.replace(at, 6, list.string());
    }
    EXPECT_TRUE(run.lastError().starts_with(expectedError)) << run.lastError();
}

INSTANTIATE_TEST_SUITE_P(
    Collect, CollectFaults,
    ::testing::Values(
        CollectCase{"normal", "shop", "normal", "/", 0, 11, ""},
        // Page 2 has no jump box: the crawler finds its region empty.
        CollectCase{"tmall", "shop", "tmall", "/", 3, 8,
                    "tavelund-cli collect: 1 of 3 pages could not be read; {list} holds 8 items"},
        // Pages 2 and 5 answer 500, 3 and 6 a 404 page: only pages 1 and 4 give rows.
        CollectCase{"broken", "shop", "broken", "/", 3, 8,
                    "tavelund-cli collect: 4 of 6 pages could not be read; {list} holds 8 items"},
        CollectCase{"empty", "shop", "empty", "/", 1, 0,
                    "tavelund-cli collect: no item was collected"},
        CollectCase{"unknownItem", "item", "item", "/item.htm?id=999", 1, 0,
                    "tavelund-cli collect: no item was collected"}),
    [](const auto& info) { return std::string(info.param.name); });

// A system whose iconv has no GBK converter (iconv reads the converters GCONV_PATH lists first;
// these name a module that is not there): the program says why at once and ends, rather than
// failing at its first text.
TEST(CliEncodingFault, WithoutAGbkConverterTheProgramSaysWhyAndEnds) {
    testing::TempDir dir;
    fs::create_directories(dir.path() / "gconv");
    ASSERT_TRUE(writeFileAtomically(dir.path() / "gconv" / "gconv-modules",
                                    "module UTF-8// CP936// missing 1\n"
                                    "module CP936// UTF-8// missing 1\n"));
    ASSERT_TRUE(ItemListFile::save(dir.path() / "list.txt", {{gbk("宝贝"), "1", "", "1"}}));
    const testing::CliRun run =
        testing::runCli({"export", "--list", (dir.path() / "list.txt").string(), "--out",
                         (dir.path() / "宝贝包.csv").string()},
                        dir.path(), {"GCONV_PATH=" + (dir.path() / "gconv").string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "tavelund-cli: the system cannot convert from UTF-8 to CP936 (iconv has no "
              "converter for the pair)\n");
    EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace tavelund
