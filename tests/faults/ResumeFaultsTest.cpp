// tavelund-cli export killed (SIGKILL) at random moments of one job and resumed each time, stopped
// by SIGINT or SIGTERM and resumed, run beside another export of the same package, and an export
// whose failed rows are exported again from their retry list: either way the package must end up
// as an uninterrupted export's, with no item fetched again once its line was recorded and no
// picture file left that no line names.

#include <signal.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "export/DataPackage.h"
#include "export/ExportJob.h"
#include "export/ExportJournal.h"
#include "export/MarketplaceStages.h"
#include "export/PackageCheck.h"
#include "export/PackageLayout.h"
#include "export/PackageLock.h"
#include "export/PackageReader.h"
#include "export/StandIns.h"
#include "lists/ItemListFile.h"
#include "sandbox/Catalogue.h"
#include "sandbox/MarketState.h"
#include "settings/IniFile.h"
#include "support/CliRun.h"
#include "support/DeadProcess.h"
#include "support/FileText.h"
#include "support/Gbk.h"
#include "support/RecordingLog.h"
#include "support/SandboxProcess.h"
#include "support/TempDir.h"
#include "support/WaitFor.h"
#include "text/FileWriting.h"
#include "text/PercentEncoding.h"

namespace tavelund {
namespace {

namespace fs = std::filesystem;
using testing::gbk;

// Every test but the retry one exports this list row for row, so the number is both the rows SetUp
// takes from the catalogue, which must hold at least as many, and the line count expected of a
// finished package.
constexpr int kLongList = 40;

// The items the gateway was asked for, by id.
std::multiset<std::string> fetchedIds(const std::vector<testing::LoggedRequest>& requests) {
    // Repeated requests for one id stay in the multiset, so callers find an item fetched twice by
    // comparing its size with that of a set built from it.
    std::multiset<std::string> ids;
    for (const testing::LoggedRequest& request : requests) {
        // The parameters may stand in the query or in the body. The "&" between them keeps the
        // last query value from running into the first body parameter.
        const std::string text = request.target + "&" + request.body;
        const std::size_t at = text.find("num_iid=");
        if (request.target.starts_with("/router/rest") && at != std::string::npos) {
            // "num_iid=" is 8 characters long. Found at 10 with the next "&" at 21, it gives the
            // value at 18 with length 21 - 10 - 8 = 3. With no "&" after it the length becomes
            // huge, and substr stops at the end of the text.
            ids.insert(text.substr(at + 8, text.find('&', at) - at - 8));
        }
    }
    return ids;
}

// One sandbox process serves the whole suite, while each test has its own temporary folder with an
// item list and an options file. Tests start real command line processes against these and judge
// them from outside: by exit code, journal, package files and the requests the sandbox logged.
class ResumeFaultsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Slow enough that a job lasts a few seconds and a kill lands inside it.
        sandbox_ = std::make_unique<testing::SandboxProcess>(
            std::vector<std::string>{"--latency-ms", "40"});
    }
    static void TearDownTestSuite() { sandbox_.reset(); }

    void SetUp() override {
        // The sandbox outlives the single test, so a fault one test switched on, such as
        // /malformed, must be cleared before the next begins.
        ASSERT_EQ(sandbox_->control("/reset"), "ok");
        // The command line gets this file through --options, which points it at the sandbox's
        // addresses.
        const IniFile ini(dir.path() / "options.ini");
        ASSERT_TRUE(ini.write("SERVICE", "gateway", sandbox_->url("gw", "/router/rest")));
        ASSERT_TRUE(ini.write("SERVICE", "config", sandbox_->url("config", "/zandle_api/")));
        ASSERT_TRUE(ini.write("SERVICE", "mall_host", "detail.tmall.localhost"));
        // Must agree with packageLayout(5) in contentOf and with packageVersion in DesktopJob;
        // otherwise the columns would be read at the wrong positions.
        ASSERT_TRUE(ini.write("SAVE", "type", "5"));
        std::vector<ItemListRow> rows;
        for (int i = 0; i < kLongList; ++i) {
            const sandbox::CatalogueItem& item = catalogue.items()[static_cast<std::size_t>(i)];
            // The index makes each row's title different, so two lines swapped or mixed up show
            // when packages are compared.
            rows.push_back({gbk("宝贝") + std::to_string(i), item.price,
                            "http://item.localhost/item.htm?id=" + item.numIid, item.numIid});
        }
        ASSERT_TRUE(ItemListFile::save(list(), rows));
        // Both packages have the same file name, so the reference export and the one under test
        // need separate folders to keep their journals and pictures apart.
        fs::create_directories(dir.path() / "whole");
        fs::create_directories(dir.path() / "resumed");
    }

    fs::path list() const { return dir.path() / "list.txt"; }
    fs::path options() const { return dir.path() / "options.ini"; }

    std::vector<std::string> exportArguments(const fs::path& listFile, const fs::path& out,
                                             bool resume) const {
        // The std::string is needed to reach the other overload. A plain const char* converts to
        // bool in preference to std::string, so without it this function would call itself without
        // end.
        return exportArguments(listFile, out, std::string(resume ? "--resume" : ""));
    }
    // With `mode` "--resume", "--restart" or "" for a fresh start.
    std::vector<std::string> exportArguments(const fs::path& listFile, const fs::path& out,
                                             const std::string& mode) const {
        std::vector<std::string> arguments = {"export",     "--list",    listFile.string(), "--out",
                                              out.string(), "--options", options().string()};
        // A fresh start passes no mode argument at all, since an empty string would still reach
        // the program as an argument of its own.
        if (!mode.empty()) {
            arguments.push_back(mode);
        }
        return arguments;
    }

    // The ids of the items the journal of the package at `out` holds.
    static std::set<std::string> journalledIds(const fs::path& out) {
        std::set<std::string> ids;
        // A journal that is missing or can't be read counts as empty, so tests can poll this from
        // the moment a job starts, and after it has ended.
        for (const JournalItem& item : ExportJournal::read(journalPathOf(out)).valueOr({}).items) {
            ids.insert(item.itemId);
        }
        return ids;
    }

    // The package's item lines, each picture named by its bytes and the package folder's place
    // left out of the description's addresses, so that two exports of one list compare equal.
    // Also checks that the folder holds exactly the pictures the lines name.
    std::multiset<std::string> contentOf(const fs::path& package) const {
        const Result<PackageCheck> check = checkPackage(package);
        EXPECT_TRUE(check) << check.reason();
        EXPECT_TRUE(check && check->findings.empty());
        const fs::path folder = packageFolderOf(package);
        // Both sets hold absolute, normalized paths, so that one file spelled in two ways doesn't
        // look like two files.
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
        // Equality checks both directions: a picture on disk that no line names fails here, and so
        // does a named picture that isn't on disk.
        EXPECT_EQ(onDisk, named) << package;

        const ColumnPositions columns = packageLayout(5).positions;
        const Result<std::vector<CsvRecord>> records = csvRecords(testing::fileText(package));
        std::multiset<std::string> lines;
        // Item lines start at the fourth record; the three before them are skipped. If the file
        // couldn't be parsed, the size is 0 and the loop doesn't run, so *records isn't touched.
        for (std::size_t i = 3; i < records.valueOr({}).size(); ++i) {
            CsvRecord record = (*records)[i];
            std::string& pictures = record.at(columns.picture);
            // Each entry starts with a 32-character file name and ends with "|;". The name is
            // replaced in place, so the text changes length, but the search goes on from the
            // entry's start: it finds that entry's own "|;" and steps 2 past it to the next name.
            // An empty field, or fewer than 32 characters left, ends the loop.
            for (std::size_t at = 0; at + 32 <= pictures.size(); at = pictures.find("|;", at) + 2) {
                const std::string bytes =
                    testing::fileText(folder / (pictures.substr(at, 32) + ".tbi"));
                // File names may differ between two exports of one list, but equal bytes give
                // equal hashes. The standard promises this only within one run of a program, which
                // is enough here because both packages are read by the same test.
                pictures.replace(at, 32, std::to_string(std::hash<std::string>{}(bytes)));
            }
            std::string& desc = record.at(columns.desc);
            const std::string place = fileUrl(folder);
            // The replacement doesn't contain the address it replaces, so each pass leaves one
            // fewer and searching from the beginning again comes to an end.
            for (std::size_t at; (at = desc.find(place)) != std::string::npos;) {
                desc.replace(at, place.size(), "PACKAGE");
            }
            std::string line;
            for (const std::string& field : record) {
                // The separator keeps field borders visible: without it the fields "a", "bc" and
                // "ab", "c" would join to the same text.
                line += field + '\x1f';
            }
            // The order of the lines doesn't count in a multiset, but a line written twice does.
            lines.insert(line);
        }
        return lines;
    }

    // Its request log is shared by all tests too, so a test calls clearLog before each run whose
    // fetches it means to judge.
    inline static std::unique_ptr<testing::SandboxProcess> sandbox_;
    const sandbox::Catalogue catalogue;
    testing::TempDir dir;
};

// An undisturbed export gives the reference. A second one is then killed and resumed up to ten
// times, finished by a last resume, and compared with it. After each run the ids fetched are held
// against those that journals had recorded earlier.
TEST_F(ResumeFaultsTest, AJobKilledTenTimesEndsAsAnUninterruptedOne) {
    const fs::path whole = dir.path() / "whole" / "宝贝包.csv";
    const testing::CliRun reference =
        testing::runCli(exportArguments(list(), whole, false), dir.path() / "whole");
    ASSERT_EQ(reference.exitCode, 0) << reference.err;

    const unsigned seed = std::random_device{}();
    // The kill moments all follow from this seed, so a failure prints it and the same delays can
    // be drawn again.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> moment(50, 450);  // ms after the start
    const fs::path out = dir.path() / "resumed" / "宝贝包.csv";
    // What a writer killed in its final write leaves: the next one's write removes it.
    const fs::path leftover = fs::path(out) +=
        ".tmp-" + std::to_string(testing::deadProcess()) + "-0";
    // Placed before the first run, the file bears the process id of a writer that no longer lives.
    // The search for ".tmp-" at the end of the test shows that it went.
    ASSERT_TRUE(writeFileAtomically(leftover, std::string(1 << 20, 'x')));
    std::set<std::string> recorded;  // ids whose lines a journal held after a kill
    int kills = 0;
    bool ended = false;  // a job that ended before its kill leaves nothing to resume
    // The first run starts fresh and the later ones resume. The counter also goes up for a run
    // that ended before its kill, so kills can be one more than the jobs really cut short.
    for (; kills < 10 && !ended; ++kills) {
        sandbox_->clearLog();
        const pid_t pid =
            testing::startCli(exportArguments(list(), out, kills > 0), dir.path() / "resumed");
        std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
        kill(pid, SIGKILL);
        testing::waitForCli(pid);
        // This check must come before the run's own journal is added to recorded. What this run
        // fetched may rightly be in its journal by now; only ids recorded by earlier runs must not
        // be asked for.
        for (const std::string& id : fetchedIds(sandbox_->requests())) {
            EXPECT_FALSE(recorded.contains(id))
                << "fetched again after its line was recorded: " << id;
        }
        // A finished export has removed its journal and written the package. Both are tested,
        // because a run killed very early may not have a journal yet either.
        ended = !fs::exists(journalPathOf(out)) && fs::exists(out);
        for (const JournalItem& item : ExportJournal::read(journalPathOf(out)).valueOr({}).items) {
            recorded.insert(item.itemId);
        }
    }
    // If the job already ended, no last run follows and the log stays empty, so the fetch checks
    // below have nothing to object to.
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
    // Equal sizes mean that the last run asked for no item twice, whether or not a journal had
    // recorded it.
    EXPECT_EQ(std::set<std::string>(fetched.begin(), fetched.end()).size(), fetched.size());
    EXPECT_FALSE(fs::exists(journalPathOf(out)));
    for (const auto& entry : fs::directory_iterator(out.parent_path())) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
            << entry.path();
    }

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
    // Exit code 3 stands for an export that ended with some rows failed; a complete one returns 0.
    EXPECT_EQ(lossy.exitCode, 3);
    const fs::path retryList = fs::path(out) += ".retry.txt";
    EXPECT_NE(lossy.err.find(retryList.string()), std::string::npos) << lossy.err;
    const std::size_t failed = ItemListFile::load(retryList).valueOr({}).size();
    EXPECT_GE(failed, 1u);

    // Without the reset the retry would meet the same broken answers and could fail again.
    ASSERT_EQ(sandbox_->control("/reset"), "ok");
    sandbox_->clearLog();
    const testing::CliRun retry =
        testing::runCli(exportArguments(retryList, out, true), dir.path() / "resumed");
    EXPECT_EQ(retry.exitCode, 0) << retry.err;
    // The retry asks the gateway for just the failed rows. The lines of the others come from the
    // package the first export left, which is why the retry runs with --resume on the same output
    // path.
    EXPECT_EQ(fetchedIds(sandbox_->requests()).size(), failed);
    EXPECT_FALSE(fs::exists(retryList));
    EXPECT_FALSE(fs::exists(journalPathOf(out)));
    EXPECT_EQ(contentOf(out), contentOf(whole));
}

// The desktop program's engine in this process: one export job of the list into a package.
class DesktopJob {
public:
    DesktopJob(const fs::path& list, const fs::path& out, const std::string& gateway)
        : stages_(gateway, package_) {
        // A failed load is reported with EXPECT, since googletest's ASSERT macros can't be used in
        // a constructor.
        EXPECT_TRUE(ItemListFile::loadInto(items_, list));
        ExportOptions options;
        options.packageVersion = 5;
        options_.set(options);
        package_.deriveFolder(out);
        job_.setSavePath(out);
    }
    Result<JobStart> start(StartMode mode = StartMode::Fresh) { return job_.start(mode); }
    void pauseOrContinue() { job_.pauseOrContinue(); }
    // The totals of the job, once it ended.
    std::optional<JobTotals> waitForEnd() {
        // A job that doesn't end within 60 seconds gives nullopt, leaving it to the calling test
        // to fail.
        if (!testing::waitFor([this] { return !observer_.completions().empty(); },
                              std::chrono::seconds(60))) {
            return std::nullopt;
        }
        return observer_.completions().front();
    }

private:
    static CredentialList credentials() {
        std::vector<AppCredential> credentials;
        for (const auto& [key, secret] : sandbox::sandboxCredentials()) {
            credentials.push_back({key, secret});
        }
        return CredentialList(credentials);
    }

    // The order of these members matters. Those further down are built from the ones above, and
    // job_, which is given all of them, comes last: it is constructed when the rest exist and
    // destroyed before they go.
    ItemList items_;
    testing::RecordingLog log_;
    OptionsSnapshot options_;
    testing::RecordingObserver observer_;
    const CredentialList credentials_ = credentials();
    DataPackage package_{log_, "detail.tmall.localhost"};
    MarketplaceStagesFactory stages_;
    ExportJob job_{
        ExportJobSetup{items_, log_, options_, observer_, stages_, package_, credentials_}};
};

// Who writes a package first, and who tries to write it beside the first.
struct TwoWriters {
    const char* name;
    // Decides which of the two variables, desktop or cli, the test fills; the other stays empty
    // for that case.
    bool desktopFirst;   // else the command line
    std::string second;  // "desktop", or the command line's mode: "", "--restart", "--resume"
};

// In each case the first writer is brought well into its job and held still. The second is then
// tried and must be refused with a message naming the holder, and the first is released and must
// finish as if it had been alone.
TEST_F(ResumeFaultsTest, ASecondExportBesideALiveWriterIsRefusedAtOnceAndTheFirstEndsWhole) {
    const std::vector<TwoWriters> cases = {
        {"two fresh exports", false, ""},
        {"a restart beside a running export", false, "--restart"},
        {"a resume beside a running export", false, "--resume"},
        {"the desktop beside the command line", false, "desktop"},
        {"the command line beside the desktop", true, ""},
        {"a resume beside the desktop", true, "--resume"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TwoWriters& c = cases[i];
        SCOPED_TRACE(c.name);
        const fs::path folder = dir.path() / ("case" + std::to_string(i));
        fs::create_directories(folder);
        const fs::path out = folder / "宝贝包.csv";
        sandbox_->clearLog();

        std::optional<DesktopJob> desktop;
        pid_t cli = 0;
        std::string holder;  // how the refusal names the first writer
        if (c.desktopFirst) {
            // Built in place, because the job's parts are tied to members of the same object,
            // which therefore has to stay where it is.
            desktop.emplace(list(), out, sandbox_->url("gw", "/router/rest"));
            ASSERT_TRUE(testing::started(desktop->start()));
            // Here the writer is the test program itself, so the refusal must give this process's
            // name and id.
            holder = std::string(program_invocation_short_name) + "，进程 " +
                     std::to_string(getpid()) + "，";
        } else {
            cli = testing::startCli(exportArguments(list(), out, false), folder);
            holder = "tavelund-cli，进程 " + std::to_string(cli) + "，";
        }
        // The first writer is well into its job: it has pictures a restart would sweep and items
        // a resume would fetch again.
        ASSERT_TRUE(testing::waitFor([&] { return journalledIds(out).size() >= 2; }));
        // It holds still while the second tries, so that it is alive and holds the package
        // however soon its pictures would let it end.
        const auto holdFirst = [&](bool hold) {
            // For the desktop this is a switch that ignores hold, so the calls must come in pairs.
            // SIGSTOP freezes the command line process without ending it. The checks between the
            // two calls are EXPECTs: a failed one still reaches the release, where an ASSERT would
            // leave the process stopped.
            if (desktop) {
                desktop->pauseOrContinue();
            } else {
                kill(cli, hold ? SIGSTOP : SIGCONT);
            }
        };
        holdFirst(true);

        const auto refusedAt = std::chrono::steady_clock::now();
        std::string refusal;
        if (c.second == "desktop") {
            DesktopJob second(list(), out, sandbox_->url("gw", "/router/rest"));
            const Result<JobStart> started = second.start(StartMode::Restart);
            EXPECT_FALSE(started);
            refusal = started ? std::string() : started.reason();
        } else {
            const testing::CliRun run =
                testing::runCli(exportArguments(list(), out, c.second), folder);
            EXPECT_EQ(run.exitCode, 1) << run.err;
            refusal = run.lastError();
        }
        // The first writer is held until after this check, so a second that waited for it to
        // finish would not return in time. For the command line the time includes starting the
        // process.
        EXPECT_LT(std::chrono::steady_clock::now() - refusedAt, std::chrono::seconds(5));
        // The comma that ends holder closes the process id, so 123 isn't taken for the start of
        // 1234.
        EXPECT_NE(refusal.find("另一个导出正在写入数据包 " + out.string() + "（" + holder),
                  std::string::npos)
            << refusal;
        holdFirst(false);

        if (desktop) {
            const std::optional<JobTotals> totals = desktop->waitForEnd();
            ASSERT_TRUE(totals);
            EXPECT_TRUE(totals->package) << totals->package.reason();
            EXPECT_EQ(totals->failureCount, 0);
        } else {
            EXPECT_EQ(testing::waitForCli(cli), 0) << testing::fileText(folder / "stderr.txt");
        }
        // Whole, from one writer: every item once, every picture it names there.
        EXPECT_EQ(contentOf(out).size(), static_cast<std::size_t>(kLongList));
        // Counts the requests of both writers since the case began: had the second fetched items
        // before its refusal, their ids would appear twice.
        const std::multiset<std::string> fetched = fetchedIds(sandbox_->requests());
        EXPECT_EQ(std::set<std::string>(fetched.begin(), fetched.end()).size(), fetched.size());
        EXPECT_FALSE(fs::exists(journalPathOf(out)));
        EXPECT_FALSE(fs::exists(lockPathOf(out)));
    }
}

TEST_F(ResumeFaultsTest, SigintAndSigtermStopTheExportSayingHowToGoOn) {
    // The expected status is 128 plus the signal's number, as shells report it: SIGINT is 2 and
    // gives 130, SIGTERM is 15 and gives 143.
    for (const auto& [signal, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
        SCOPED_TRACE(signal);
        const fs::path folder = dir.path() / std::to_string(signal);
        fs::create_directories(folder);
        const fs::path out = folder / "宝贝包.csv";
        sandbox_->clearLog();
        const pid_t pid = testing::startCli(exportArguments(list(), out, false), folder);
        ASSERT_TRUE(testing::waitFor([&] { return journalledIds(out).size() >= 2; }));

        const auto signalled = std::chrono::steady_clock::now();
        kill(pid, signal);
        EXPECT_EQ(testing::waitForCli(pid), status);
        EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(2));

        // Read after the process has ended, so the number is final and can be compared exactly
        // with the one in its message.
        const std::set<std::string> recorded = journalledIds(out);
        // Filled with the error text alone, so that lastError() can pick the last message out of a
        // run that was started with startCli.
        testing::CliRun stopped;
        stopped.err = testing::fileText(folder / "stderr.txt");
        EXPECT_EQ(stopped.lastError(),
                  "tavelund-cli export: stopped: " + std::to_string(recorded.size()) + " of " +
                      std::to_string(kLongList) +
                      " items are in the journal; run the same command with --resume to continue");
        // A stopped export leaves its journal but neither a package nor a lock, so the resume
        // below isn't refused as a second writer.
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(fs::exists(lockPathOf(out)));

        // What the journal holds is not fetched again.
        sandbox_->clearLog();
        const testing::CliRun resumed = testing::runCli(exportArguments(list(), out, true), folder);
        EXPECT_EQ(resumed.exitCode, 0) << resumed.err;
        for (const std::string& id : fetchedIds(sandbox_->requests())) {
            EXPECT_FALSE(recorded.contains(id))
                << "fetched again after its line was recorded: " << id;
        }
        // Recorded and newly fetched items together must make up the full list, 40 lines.
        EXPECT_EQ(contentOf(out).size(), static_cast<std::size_t>(kLongList));
    }
}

}  // namespace
}  // namespace tavelund
