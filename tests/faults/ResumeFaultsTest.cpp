// tavelund-cli export killed (SIGKILL) at random moments of one job and resumed each time, and
// an export whose failed rows are exported again from their retry list: either way the package
// must end up as an uninterrupted export's, with no item fetched again once its line was
// recorded and no picture file left that no line names.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "export/DataPackage.h"
#include "export/ExportJournal.h"
#include "export/PackageCheck.h"
#include "export/PackageLayout.h"
#include "export/PackageReader.h"
#include "lists/ItemListFile.h"
#include "sandbox/Catalogue.h"
#include "settings/IniFile.h"
#include "support/CliRun.h"
#include "support/FileText.h"
#include "support/Gbk.h"
#include "support/SandboxProcess.h"
#include "support/TempDir.h"
#include "text/PercentEncoding.h"

namespace tavelund {
namespace {

namespace fs = std::filesystem;
using testing::gbk;

constexpr int kListed = 40;

// Starts tavelund-cli as runCli does, but returns at once with its process id.
pid_t startCli(const std::vector<std::string>& arguments, const fs::path& folder) {
    std::vector<std::string> words = {TAVELUND_CLI_EXECUTABLE};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const std::string out = (folder / "stdout.txt").string();
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// The items the gateway was asked for, by id.
std::multiset<std::string> fetchedIds(const std::vector<testing::LoggedRequest>& requests) {
    std::multiset<std::string> ids;
    for (const testing::LoggedRequest& request : requests) {
        const std::string text = request.target + "&" + request.body;
        const std::size_t at = text.find("num_iid=");
        if (request.target.starts_with("/router/rest") && at != std::string::npos) {
            ids.insert(text.substr(at + 8, text.find('&', at) - at - 8));
        }
    }
    return ids;
}

class ResumeFaultsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Slow enough that a job lasts a few seconds and a kill lands inside it.
        sandbox_ = std::make_unique<testing::SandboxProcess>(
            std::vector<std::string>{"--latency-ms", "40"});
    }
    static void TearDownTestSuite() { sandbox_.reset(); }

    void SetUp() override {
        ASSERT_EQ(sandbox_->control("/reset"), "ok");
        const IniFile ini(dir.path() / "options.ini");
        ASSERT_TRUE(ini.write("SERVICE", "gateway", sandbox_->url("gw", "/router/rest")));
        ASSERT_TRUE(ini.write("SERVICE", "config", sandbox_->url("config", "/zandle_api/")));
        ASSERT_TRUE(ini.write("SERVICE", "mall_host", "detail.tmall.localhost"));
        ASSERT_TRUE(ini.write("SAVE", "type", "5"));
        std::vector<ItemListRow> rows;
        for (int i = 0; i < kListed; ++i) {
            const sandbox::CatalogueItem& item = catalogue.items()[static_cast<std::size_t>(i)];
            rows.push_back({gbk("宝贝") + std::to_string(i), item.price,
                            "http://item.localhost/item.htm?id=" + item.numIid, item.numIid});
        }
        ASSERT_TRUE(ItemListFile::save(list(), rows));
        fs::create_directories(dir.path() / "whole");
        fs::create_directories(dir.path() / "resumed");
    }

    fs::path list() const { return dir.path() / "list.txt"; }
    fs::path options() const { return dir.path() / "options.ini"; }

    std::vector<std::string> exportArguments(const fs::path& listFile, const fs::path& out,
                                             bool resume) const {
        std::vector<std::string> arguments = {"export",     "--list",    listFile.string(), "--out",
                                              out.string(), "--options", options().string()};
        if (resume) {
            arguments.push_back("--resume");
        }
        return arguments;
    }

    // The package's item lines, each picture named by its bytes and the package folder's place
    // left out of the description's addresses, so that two exports of one list compare equal.
    // Also checks that the folder holds exactly the pictures the lines name.
    std::multiset<std::string> contentOf(const fs::path& package) const {
        const Result<PackageCheck> check = checkPackage(package);
        EXPECT_TRUE(check) << check.reason();
        EXPECT_TRUE(check && check->findings.empty());
        const fs::path folder = packageFolderOf(package);
        std::set<fs::path> named;
        for (const std::string& picture : check.valueOr({}).pictures) {
            named.insert(fs::absolute(picture).lexically_normal());
        }
        std::set<fs::path> onDisk;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                onDisk.insert(fs::absolute(entry.path()).lexically_normal());
            }
        }
        EXPECT_EQ(onDisk, named) << package;

        const ColumnPositions columns = packageLayout(5).positions;
        const Result<std::vector<CsvRecord>> records = csvRecords(testing::fileText(package));
        std::multiset<std::string> lines;
        for (std::size_t i = 3; i < records.valueOr({}).size(); ++i) {
            CsvRecord record = (*records)[i];
            std::string& pictures = record.at(columns.picture);
            for (std::size_t at = 0; at + 32 <= pictures.size(); at = pictures.find("|;", at) + 2) {
                const std::string bytes =
                    testing::fileText(folder / (pictures.substr(at, 32) + ".tbi"));
                pictures.replace(at, 32, std::to_string(std::hash<std::string>{}(bytes)));
            }
            std::string& desc = record.at(columns.desc);
            const std::string place = fileUrl(folder);
            for (std::size_t at; (at = desc.find(place)) != std::string::npos;) {
                desc.replace(at, place.size(), "PACKAGE");
            }
            std::string line;
            for (const std::string& field : record) {
                line += field + '\x1f';
            }
            lines.insert(line);
        }
        return lines;
    }

    inline static std::unique_ptr<testing::SandboxProcess> sandbox_;
    const sandbox::Catalogue catalogue;
    testing::TempDir dir;
};

TEST_F(ResumeFaultsTest, AJobKilledTenTimesEndsAsAnUninterruptedOne) {
    const fs::path whole = dir.path() / "whole" / "宝贝包.csv";
    const testing::CliRun reference =
        testing::runCli(exportArguments(list(), whole, false), dir.path() / "whole");
    ASSERT_EQ(reference.exitCode, 0) << reference.err;

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> moment(50, 450);  // ms after the start
    const fs::path out = dir.path() / "resumed" / "宝贝包.csv";
    std::set<std::string> recorded;  // ids whose lines a journal held after a kill
    int kills = 0;
    bool ended = false;  // a job that ended before its kill leaves nothing to resume
    for (; kills < 10 && !ended; ++kills) {
        sandbox_->clearLog();
        const pid_t pid = startCli(exportArguments(list(), out, kills > 0), dir.path() / "resumed");
        std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        for (const std::string& id : fetchedIds(sandbox_->requests())) {
            EXPECT_FALSE(recorded.contains(id))
                << "fetched again after its line was recorded: " << id;
        }
        ended = !fs::exists(journalPathOf(out)) && fs::exists(out);
        for (const JournalItem& item : ExportJournal::read(journalPathOf(out)).valueOr({}).items) {
            recorded.insert(item.itemId);
        }
    }
    sandbox_->clearLog();
    if (!ended) {
        const testing::CliRun last =
            testing::runCli(exportArguments(list(), out, true), dir.path() / "resumed");
        EXPECT_EQ(last.exitCode, 0) << last.err;
    }
    const std::multiset<std::string> fetched = fetchedIds(sandbox_->requests());
    for (const std::string& id : fetched) {
        EXPECT_FALSE(recorded.contains(id)) << "fetched again after its line was recorded: " << id;
    }
    EXPECT_EQ(std::set<std::string>(fetched.begin(), fetched.end()).size(), fetched.size());
    EXPECT_FALSE(fs::exists(journalPathOf(out)));

    EXPECT_EQ(contentOf(out), contentOf(whole)) << kills << " kills";
}

TEST_F(ResumeFaultsTest, FailedRowsExportedAgainFromTheirListCompleteThePackage) {
    const fs::path whole = dir.path() / "whole" / "宝贝包.csv";
    ASSERT_EQ(testing::runCli(exportArguments(list(), whole, false), dir.path() / "whole").exitCode,
              0);

    const fs::path out = dir.path() / "resumed" / "宝贝包.csv";
    ASSERT_EQ(sandbox_->control("/malformed?every=4"), "ok");
    const testing::CliRun lossy =
        testing::runCli(exportArguments(list(), out, false), dir.path() / "resumed");
    EXPECT_EQ(lossy.exitCode, 3);
    const fs::path retryList = fs::path(out) += ".retry.txt";
    EXPECT_NE(lossy.err.find(retryList.string()), std::string::npos) << lossy.err;
    const std::size_t failed = ItemListFile::load(retryList).valueOr({}).size();
    EXPECT_GE(failed, 1u);

    ASSERT_EQ(sandbox_->control("/reset"), "ok");
    sandbox_->clearLog();
    const testing::CliRun retry =
        testing::runCli(exportArguments(retryList, out, true), dir.path() / "resumed");
    EXPECT_EQ(retry.exitCode, 0) << retry.err;
    EXPECT_EQ(fetchedIds(sandbox_->requests()).size(), failed);
    EXPECT_FALSE(fs::exists(retryList));
    EXPECT_FALSE(fs::exists(journalPathOf(out)));
    EXPECT_EQ(contentOf(out), contentOf(whole));
}

}  // namespace
}  // namespace tavelund
