// tavelund-cli export run as a program against the sandbox: exit codes, standard output and the
// package it writes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "api/CredentialStore.h"
#include "export/DataPackage.h"
#include "export/PackageLayout.h"
#include "export/PackageReader.h"
#include "lists/ItemListFile.h"
#include "net/Address.h"
#include "net/FetchBytes.h"
#include "sandbox/Catalogue.h"
#include "sandbox/MarketState.h"
#include "settings/IniFile.h"
#include "settings/SettingsFile.h"
#include "support/CliRun.h"
#include "support/FileText.h"
#include "support/Gbk.h"
#include "support/SandboxSuite.h"
#include "support/TempDir.h"
#include "text/FileWriting.h"

namespace tavelund {
namespace {

using testing::CliRun;
using testing::gbk;
using testing::runCli;

// The time text of the last line of `out`, which every log line starts with.
std::string timeTextOf(const std::string& out) {
    const std::size_t lastLine = out.rfind('\n', out.size() - 2) + 1;
    const std::size_t end = out.find(' ', lastLine);
    return out.substr(lastLine, end - lastLine);
}

// The messages of the last `count` lines of `out`, each without its time text: the lines may be
// written either side of a second's turn.
std::vector<std::string> lastMessages(const std::string& out, std::size_t count) {
    std::vector<std::string> messages;
    std::size_t end = out.size() - 1;  // the last line's end
    while (messages.size() < count && end != std::string::npos && end > 0) {
        const std::size_t start = out.rfind('\n', end - 1);
        const std::size_t begin = start == std::string::npos ? 0 : start + 1;
        const std::size_t message = out.find(' ', begin) + 1;
        messages.insert(messages.begin(), out.substr(message, end - message));
        end = start;
    }
    return messages;
}

// Every line of standard output is a log line: the time text, a message, the line end.
void expectOnlyLogLines(const std::string& out) {
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t end = out.find('\n', start);
        ASSERT_NE(end, std::string::npos) << out.substr(start);
        const std::string line = out.substr(start, end - start);
        const std::size_t year = line.find("年");
        EXPECT_TRUE(year == 4 && line.find("月") != std::string::npos &&
                    line.find("日") != std::string::npos)
            << line;
        start = end + 1;
    }
}

class ExportCommandTest : public testing::SandboxSuite {
protected:
    void SetUp() override {
        ASSERT_EQ(control("/reset"), "ok");
        sandbox().clearLog();
        writeSettings(5);
        listOf(14);
    }

    // A settings file that points the services at the sandbox.
    void writeSettings(int version) const {
        const IniFile ini(settings());
        EXPECT_TRUE(ini.write("SERVICE", "gateway", url("gw", "/router/rest")));
        EXPECT_TRUE(ini.write("SERVICE", "config", url("config", "/zandle_api/")));
        EXPECT_TRUE(ini.write("SERVICE", "mall_host", "detail.tmall.localhost"));
        EXPECT_TRUE(ini.write("SAVE", "type", std::to_string(version)));
    }

    // The first `count` items of the catalogue as a list file.
    void listOf(int count) const {
        std::vector<ItemListRow> rows;
        for (int i = 0; i < count; ++i) {
            const sandbox::CatalogueItem& item = catalogue.items()[static_cast<std::size_t>(i)];
            rows.push_back({gbk("宝贝") + std::to_string(i), item.price,
                            "http://item.localhost/item.htm?id=" + item.numIid, item.numIid});
        }
        ASSERT_TRUE(ItemListFile::save(list(), rows));
    }

    std::filesystem::path settings() const { return dir.path() / "options.ini"; }
    std::filesystem::path list() const { return dir.path() / "list.txt"; }
    std::filesystem::path packagePath() const { return dir.path() / "宝贝包.csv"; }

    CliRun exportTo(const std::filesystem::path& package,
                    const std::vector<std::string>& environment = {}) const {
        return runCli({"export", "--list", list().string(), "--out", package.string(), "--options",
                       settings().string()},
                      dir.path(), environment);
    }

    const sandbox::Catalogue catalogue;
    testing::TempDir dir;
};

TEST_F(ExportCommandTest, WritesThePackageAndPrintsOnlyLogLines) {
    for (int version : {5, 4}) {
        SCOPED_TRACE(version);
        writeSettings(version);
        const CliRun run = exportTo(packagePath());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");  // no progress line where standard error is no terminal
        expectOnlyLogLines(run.out);
        EXPECT_NE(run.out.find("下载完成！成功： 14 失败：0 正在写文件...\n"), std::string::npos);
        EXPECT_THAT(lastMessages(run.out, 3),
                    ::testing::ElementsAre("文件写成功！", "数据包检查：没有发现问题",
                                           "数据包共 14 个宝贝，失败 0 个宝贝，0 张图片未能下载"))
            << run.out;

        const std::string bytes = testing::fileText(packagePath());
        const auto records = csvRecords(bytes);  // GBK, read byte-wise
        ASSERT_TRUE(records) << records.reason();
        const std::size_t headerLines = version == 4 ? 1 : 3;
        ASSERT_EQ(records->size(), headerLines + 14);
        for (std::size_t i = headerLines; i < records->size(); ++i) {
            EXPECT_EQ((*records)[i].size(), version == 4 ? 46u : 47u) << i;
        }
        EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "宝贝包"));
        const CliRun check = runCli({"check", packagePath().string()}, dir.path());
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        EXPECT_EQ(check.out, "");
    }
}

// A finished export leaves no journal: resuming it asks the gateway for no item and leaves the
// package as it was.
TEST_F(ExportCommandTest, ResumingAFinishedExportSaysItIsCompleteAndChangesNothing) {
    listOf(3);
    ASSERT_EQ(exportTo(packagePath()).exitCode, 0);
    const std::string before = testing::fileText(packagePath());
    const auto modified = std::filesystem::last_write_time(packagePath());
    sandbox().clearLog();

    const CliRun run = runCli({"export", "--list", list().string(), "--out", packagePath().string(),
                               "--options", settings().string(), "--resume"},
                              dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find(" is complete: its export finished"), std::string::npos) << run.err;
    for (const testing::LoggedRequest& request : sandbox().requests()) {
        EXPECT_EQ(request.target.find("/router/rest"), std::string::npos) << request.target;
    }
    EXPECT_EQ(testing::fileText(packagePath()), before);
    EXPECT_EQ(std::filesystem::last_write_time(packagePath()), modified);
    EXPECT_FALSE(std::filesystem::exists(journalPathOf(packagePath())));
}

// The marketplace's items the listing tool would refuse: what the export can fit it fits (the
// title cut, the large and WebP pictures written anew), the rest the check reports by kind.
TEST_F(ExportCommandTest, TheLimitShowcasesAreMadeToFitOrReported) {
    std::vector<ItemListRow> rows;
    for (int i = 0; i < sandbox::Catalogue::kLimitShowcaseCount; ++i) {
        const sandbox::CatalogueItem& item = catalogue.limitShowcase(i);
        rows.push_back({gbk("宝贝") + std::to_string(i), item.price,
                        "http://item.localhost/item.htm?id=" + item.numIid, item.numIid});
    }
    ASSERT_TRUE(ItemListFile::save(list(), rows));
    const CliRun run = exportTo(packagePath());
    EXPECT_EQ(run.exitCode, 3) << run.err;
    const auto count = [&](const std::string& text) {
        std::size_t found = 0;
        for (std::size_t at = 0; (at = run.out.find(text, at)) != std::string::npos; ++at) {
            ++found;
        }
        return found;
    };
    EXPECT_EQ(count("标题超过 60 字节，已截去：标题超长标题超长标题\n"), 1u) << run.out;
    EXPECT_EQ(count(" 已重新编码为 JPEG："), 8u) << run.out;
    EXPECT_EQ(count(" 3000x3000 -> "), 5u);
    EXPECT_EQ(count(" 1200x1200 -> "), 3u);
    for (const char* summary :
         {"个宝贝的描述不在 5 至 25000 字之间", "个宝贝的销售属性图片超过 24 张或不属于颜色",
          "个宝贝由买家承担运费却没有快递费用"}) {
        EXPECT_EQ(count(summary), 1u) << summary << "\n" << run.out;
    }
    for (const char* fitted : {"标题超过 60 字节\n", "图片超过 500 KB", "图片格式淘宝助理不接受"}) {
        EXPECT_EQ(count(fitted), 0u) << fitted;
    }
    const CliRun check = runCli({"check", packagePath().string()}, dir.path());
    EXPECT_EQ(check.exitCode, 3);
    EXPECT_NE(check.out.find("汇总：1 个宝贝的描述不在 5 至 25000 字之间\n"), std::string::npos)
        << check.out;
}

// tavelund-cli check says line by line what is wrong and tells by its exit code whether
// anything is.
TEST_F(ExportCommandTest, CheckSaysWhatTheListingToolWouldRefuse) {
    const std::filesystem::path package = dir.path() / "p.csv";
    ASSERT_TRUE(writeFileAtomically(package, packageHeader(5) + "\"a\",\"b\"\r\n"));
    CliRun run = runCli({"check", package.string()}, dir.path());
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.out, "第 4 行：有 2 个字段，应为 47 个\n汇总：1 行不合淘宝助理的数据包格式\n");
    EXPECT_NE(run.err.find("1 problems found"), std::string::npos) << run.err;

    ASSERT_TRUE(writeFileAtomically(package, packageHeader(4)));
    EXPECT_EQ(runCli({"check", package.string()}, dir.path()).exitCode, 0);
    ASSERT_TRUE(writeFileAtomically(package, "\"never closed"));
    EXPECT_EQ(runCli({"check", package.string()}, dir.path()).exitCode, 1);
    EXPECT_EQ(runCli({"check", (dir.path() / "missing.csv").string()}, dir.path()).exitCode, 1);
    EXPECT_EQ(runCli({"check"}, dir.path()).exitCode, 2);
    EXPECT_EQ(runCli({"check", package.string(), package.string()}, dir.path()).exitCode, 2);
}

// The hour of the time texts in `zone` now: "2013年9月24日10时".
std::string localHourIn(const char* zone) {
    const char* previous = std::getenv("TZ");
    const std::string kept = previous == nullptr ? "" : previous;
    setenv("TZ", zone, 1);
    tzset();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    previous == nullptr ? unsetenv("TZ") : setenv("TZ", kept.c_str(), 1);
    tzset();
    return std::to_string(local.tm_year + 1900) + "年" + std::to_string(local.tm_mon + 1) + "月" +
           std::to_string(local.tm_mday) + "日" + std::to_string(local.tm_hour) + "时";
}

// The gateway refuses a time stamp more than ten minutes off GMT+8, so a seller's machine in any
// zone must write China's time; the log keeps the seller's own time.
TEST_F(ExportCommandTest, TheGatewayGetsChinaTimeAndTheLogLocalTimeInEveryZone) {
    listOf(3);
    for (const char* zone : {"UTC", "America/New_York", "Asia/Shanghai", "Pacific/Kiritimati"}) {
        SCOPED_TRACE(zone);
        ASSERT_TRUE(std::filesystem::exists(std::filesystem::path("/usr/share/zoneinfo") / zone))
            << "tzdata";
        const std::string before = localHourIn(zone);
        const CliRun run = exportTo(packagePath(), {std::string("TZ=") + zone});
        const std::string after = localHourIn(zone);
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("下载完成！成功： 3 失败：0 正在写文件...\n"), std::string::npos)
            << run.out;
        const std::string time = timeTextOf(run.out);
        EXPECT_TRUE(time.starts_with(before) || time.starts_with(after)) << time << " " << before;
    }
}

TEST_F(ExportCommandTest, FailsWithoutCredentialsOrWhenThePackageCannotBeWrittenOrImported) {
    // Without a credential document or stored pairs: the desktop's sentence, before anything.
    ASSERT_EQ(control("/config?answer=empty"), "ok");
    CliRun run = exportTo(packagePath());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with(
        "tavelund-cli export: 还没有应用凭据（AppKey 和 AppSecret），无法生成数据包：请在“下载配置”"
        "页点“应用凭据”输入。 ("))
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(packagePath()));
    ASSERT_EQ(control("/reset"), "ok");

    // Found before any item is downloaded: a folder that cannot be made (a file in its way).
    sandbox().clearLog();
    ASSERT_TRUE(writeFileAtomically(dir.path() / "a-file", "a file"));
    run = exportTo(dir.path() / "a-file" / "p.csv");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(
        run.err.find("数据包文件夹无法写入，未开始下载：" + (dir.path() / "a-file" / "p").string()),
        std::string::npos)
        << run.err;
    for (const testing::LoggedRequest& request : sandbox().requests()) {
        EXPECT_FALSE(request.target.starts_with("/router/rest")) << request.target;
    }

    // Said before any item is downloaded, in the words the settings page uses.
    ASSERT_TRUE(IniFile(settings()).write("SAVE", "import_folder", "/home/u/pkg"));
    run = exportTo(packagePath());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.lastError().find("导入电脑上的数据包位置“/home/u/pkg”不是 Windows 电脑上"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "宝贝包"));
    for (const testing::LoggedRequest& request : sandbox().requests()) {
        EXPECT_FALSE(request.target.starts_with("/router/rest")) << request.target;
    }

    run = runCli({"export", "--list", (dir.path() / "none.txt").string(), "--out",
                  packagePath().string(), "--options", settings().string()},
                 dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
}

// The pairs the desktop program stored beside its settings sign when no credential document
// gives any: a copy of the program, which keeps its files beside itself, finds them there.
TEST_F(ExportCommandTest, TheStoredPairsSignWithoutACredentialDocument) {
    ASSERT_EQ(control("/config?answer=empty"), "ok");
    const std::filesystem::path program = dir.path() / "program";
    std::filesystem::create_directories(optionsFolder(program));
    std::filesystem::copy_file(TAVELUND_CLI_EXECUTABLE, program / "tavelund-cli");
    std::vector<AppCredential> pairs;
    for (const auto& [key, secret] : sandbox::sandboxCredentials()) {
        pairs.push_back({key, secret});
    }
    ASSERT_TRUE(CredentialStore(credentialFilePath(optionsFolder(program))).write(pairs));

    listOf(3);
    const CliRun run =
        testing::runProgram(program / "tavelund-cli",
                            {"export", "--list", list().string(), "--out", packagePath().string(),
                             "--options", settings().string()},
                            dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("下载完成！成功： 3 失败：0 正在写文件...\n"), std::string::npos)
        << run.out;
}

// A certificate refused says whose it is and the setting that trusts it, whether the credentials'
// server's refuses the start or the gateway's every item, which leaves no item to use: exit 1.
TEST_F(ExportCommandTest, HttpsServicesAreTrustedThroughTheCaFileOnly) {
    const IniFile ini(settings());
    const auto refused = [](const std::string& address) {
        const std::string host = urlHost(address, true);
        return "the certificate of " + host + " is not trusted (";
    };
    const std::string gateway = sandbox().httpsUrl("gw", "/router/rest");
    ASSERT_TRUE(ini.write("SERVICE", "gateway", gateway));
    const std::filesystem::path headerAlone = dir.path() / "header.csv";
    CliRun run = exportTo(headerAlone);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.lastError().starts_with("tavelund-cli export: no item was exported: " +
                                            headerAlone.string() + " holds the header alone"))
        << run.lastError();
    EXPECT_NE(run.lastError().find(refused(gateway)), std::string::npos) << run.lastError();
    EXPECT_NE(run.lastError().find("ca_file setting of [SERVICE]"), std::string::npos);

    const std::string config = sandbox().httpsUrl("config", "/zandle_api/");
    ASSERT_TRUE(ini.write("SERVICE", "config", config));
    run = exportTo(packagePath());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.lastError().find(refused(config)), std::string::npos) << run.lastError();
    EXPECT_NE(run.lastError().find("ca_file setting of [SERVICE]"), std::string::npos);

    ASSERT_TRUE(ini.write("SERVICE", "ca_file", pathText(sandbox().caFile())));
    run = exportTo(packagePath());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("下载完成！成功： 14 失败：0 正在写文件...\n"), std::string::npos);
}

// The desktop's advice for a busy gateway names its pause button; the command line has its own.
TEST_F(ExportCommandTest, ABusyGatewayIsAdvisedInTheCommandLinesOwnWords) {
    for (const auto& [key, secret] : sandbox::sandboxCredentials()) {
        ASSERT_EQ(control("/refuse?app_key=" + key + "&calls=1000"), "ok");
    }
    listOf(1);
    const CliRun run = exportTo(packagePath());
    EXPECT_NE(
        run.out.find("淘宝接口忙,请按 Ctrl+C 停止，五分钟后给同一命令加上 --resume 接着处理\n"),
        std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("按钮"), std::string::npos);
    EXPECT_EQ(run.exitCode, 1);
}

TEST_F(ExportCommandTest, UsageErrorsExitWithTwoAndWriteNothing) {
    const std::string listArg = list().string();
    const std::string out = packagePath().string();
    const std::vector<std::vector<std::string>> usages = {
        {},
        {"import"},
        {"export"},
        {"export", "--list", listArg},
        {"export", "--list", listArg, "--out"},
        {"export", "--list", listArg, "--out", out, "--colour", "red"},
        {"export", "--list", listArg, "--out", out, "--out", out},
        {"export", "--list", listArg, "--out", (dir.path() / "no-dot").string()},
        {"export", "--list", listArg, "--out", (dir.path() / "p.txt").string()},
        {"export", "--list", listArg, "--out", out, "--options",
         (dir.path() / "none.ini").string()},
    };
    for (const std::vector<std::string>& arguments : usages) {
        const CliRun run = runCli(arguments, dir.path());
        EXPECT_EQ(run.exitCode, 2) << ::testing::PrintToString(arguments);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err, "");
    }
    EXPECT_FALSE(std::filesystem::exists(packagePath()));
    EXPECT_TRUE(sandbox().requests().empty());
}

}  // namespace
}  // namespace tavelund
