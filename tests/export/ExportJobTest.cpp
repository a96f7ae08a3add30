#include "export/ExportJob.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <thread>

#include "export/JobControl.h"
#include "export/StandIns.h"
#include "support/Gbk.h"
#include "support/RecordingLog.h"
#include "support/WaitFor.h"

namespace tavelund {
namespace {

using testing::Gate;
using testing::gbk;
using testing::waitFor;

constexpr JobControls kRunning{false, true, true, false};
constexpr JobControls kRunningPaused{false, true, true, true};
constexpr JobControls kIdle{true, false, false, false};
constexpr JobControls kIdleShowingContinue{true, false, false, true};

std::string line(int itemId) {
    return "\"" + std::to_string(itemId) + "\"\r\n";
}

ExportOptions withForm(int version, const std::string& importFolder) {
    ExportOptions options;
    options.packageVersion = version;
    options.importFolder = importFolder;
    return options;
}

// The summary line of the worker that ends a job, as a test reads it back.
std::string summaryLine(int worker, int itemNumber, int rowCount, int successes, int failures) {
    return " 线程：" + std::to_string(worker) + " 第：" + std::to_string(itemNumber) + "/" +
           std::to_string(rowCount) + " 个宝贝 下载完成！成功： " + std::to_string(successes) +
           " 失败：" + std::to_string(failures) + " 正在写文件...\r\n";
}

// The worker and the item number that a summary line names.
std::pair<int, int> namedInSummary(const std::string& line) {
    int worker = 0;
    int itemNumber = 0;
    std::sscanf(line.c_str(), " 线程：%d 第：%d", &worker, &itemNumber);
    return {worker, itemNumber};
}

// Credentials the stand-in stages never sign with; only their number counts here.
CredentialList credentials(int count) {
    return CredentialList(std::vector<AppCredential>(static_cast<std::size_t>(count), {"k", "s"}));
}

long lineCount(const std::string& body) {
    return std::count(body.begin(), body.end(), '\n');
}

class ExportJobTest : public ::testing::Test {
protected:
    ExportJobTest() {
        job.emplace(
            ExportJobSetup{items, log, options, observer, stages, writer, threeCredentials});
        job->setSavePath("/out/package.csv");
    }

    // Rows titled "宝贝<n>" with the item ids 1 to n.
    void addRows(int count) {
        for (int n = 1; n <= count; ++n) {
            items.append({gbk("宝贝") + std::to_string(n), "", "", std::to_string(n)});
        }
    }

    // Items whose "下载完成！" line is in the log.
    long itemsDone() const {
        const std::vector<std::string> lines = log.messages();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.ends_with(" 下载完成！\r\n");
        });
    }

    // The completion comes first, then "生成数据包" is enabled again.
    bool waitForCompletion() {
        return waitFor([this] {
            return observer.completions().size() == 1 && observer.lastControls().startEnabled;
        });
    }

    ItemList items;
    testing::RecordingLog log;
    OptionsSnapshot options;
    const CredentialList threeCredentials = credentials(3);
    testing::RecordingObserver observer;
    testing::StandInStagesFactory stages;
    testing::RecordingWriter writer;

    // Whatever the hooks touch lives here, so it outlives the workers even when a test fails.
    Gate workerGates[ExportJob::kWorkerCount + 1];
    Gate fetchGate;
    Gate lineGate;
    std::atomic<int> fetchesWaiting{0};
    std::atomic<int> lateReads{0};
    std::mutex mutex;
    std::vector<std::string> seen;

    std::optional<ExportJob> job;
};

TEST_F(ExportJobTest, WorkerLoopLogsEveryStepAndTheLastWorkerWritesThePackageOnce) {
    addRows(3);
    // Worker 1 exports every row while the others wait to begin; they then find no row and
    // leave one after the other, so worker 5 ends the job without having claimed an item.
    stages.onCreate = [this](WorkerContext& context) {
        workerGates[context.workerNumber].wait(context.cancelToken);
    };
    workerGates[1].open();
    ASSERT_TRUE(testing::started(job->start()));
    for (int worker = 2; worker <= ExportJob::kWorkerCount; ++worker) {
        ASSERT_TRUE(waitFor([&] { return stages.workersEnded == worker - 1; }));
        workerGates[worker].open();
    }
    ASSERT_TRUE(waitForCompletion());

    std::vector<std::string> expected;
    for (int n = 1; n <= 3; ++n) {
        const std::string item = "第：" + std::to_string(n) + "/3 个宝贝";
        expected.push_back("线程：1  开始下载 " + item + ":宝贝" + std::to_string(n) + "\r\n");
        expected.push_back("线程：1  开始获取 " + item + "   基本信息！\r\n");
        expected.push_back("线程：1  获取成功 " + item + "   基本信息！\r\n");
        expected.push_back(" 线程：1 " + item + " 下载完成！\r\n");
    }
    expected.push_back(summaryLine(5, 0, 3, 3, 0));
    expected.push_back(" 数据包共 3 个宝贝，失败 0 个宝贝，0 张图片未能下载\r\n");
    EXPECT_EQ(log.messages(), expected);

    EXPECT_EQ(writer.preparations(), 1);
    EXPECT_EQ(
        writer.writes(),
        (std::vector<testing::PackageWrite>{{line(1) + line(2) + line(3), 5, "/out/package.csv"}}));
    EXPECT_EQ(observer.completions(), (std::vector<JobTotals>{{3, 3, 0, 0, Status(), 0, {}}}));
    EXPECT_EQ(observer.controls(), (std::vector<JobControls>{kRunning, kIdle}));
}

// The totals with the first failure's reason left out, once it is checked to be the reason a
// failed item's log line gives: which item fails first is the workers' race.
std::vector<JobTotals> withoutCause(std::vector<JobTotals> totals,
                                    const std::vector<std::string>& messages) {
    for (JobTotals& job : totals) {
        EXPECT_TRUE(std::ranges::any_of(messages, [&](const std::string& line) {
            return !job.firstFailure.empty() &&
                   line.ends_with(" 下载失败：" + job.firstFailure + "\r\n");
        })) << job.firstFailure;
        job.firstFailure.clear();
    }
    return totals;
}

TEST_F(ExportJobTest, AJobWhoseItemsAllFailStillWritesThePackage) {
    items.append({"a", "", "", "untitled-1"});
    items.append({"b", "", "", "untitled-2"});
    ASSERT_TRUE(testing::started(job->start()));
    ASSERT_TRUE(waitForCompletion());

    EXPECT_EQ(withoutCause(observer.completions(), log.messages()),
              (std::vector<JobTotals>{{2, 0, 2, 0, Status(), 0, {}}}));
    ASSERT_EQ(writer.writes().size(), 1u);
    EXPECT_EQ(writer.writes()[0].body, "");
    const std::vector<std::string> messages = log.messages();
    ASSERT_GE(messages.size(), 2u);
    const std::string summary = messages[messages.size() - 2];
    const auto [worker, itemNumber] = namedInSummary(summary);
    EXPECT_EQ(summary, summaryLine(worker, itemNumber, 2, 0, 2));
    EXPECT_EQ(messages.back(), " 数据包共 0 个宝贝，失败 2 个宝贝，0 张图片未能下载\r\n");
}

TEST_F(ExportJobTest, AnItemThatFailsAtAnyStepIsNamedWithItsReasonAndLeftOut) {
    // The steps after a failed one still run; the first failure is the item's reason.
    const std::string ids[] = {"fetch-fails",    "read-fails", "description-fails",
                               "pictures-fails", "untitled",   "fine"};
    for (const std::string& id : ids) {
        items.append({id, "", "", id});
    }
    std::map<std::string, int> stepsSeen;
    stages.onStage = [&](std::string_view, WorkerContext& context) {
        std::lock_guard lock(mutex);
        ++stepsSeen[context.itemId];
    };
    ASSERT_TRUE(testing::started(job->start()));
    ASSERT_TRUE(waitForCompletion());

    EXPECT_EQ(withoutCause(observer.completions(), log.messages()),
              (std::vector<JobTotals>{{6, 1, 5, 0, Status(), 0, {}}}));
    EXPECT_EQ(writer.writes().at(0).body, "\"fine\"\r\n");
    const std::vector<std::string> messages = log.messages();
    for (std::size_t n = 0; n < std::size(ids); ++n) {
        SCOPED_TRACE(ids[n]);
        EXPECT_EQ(stepsSeen[ids[n]], 5);
        const std::string item = " 第：" + std::to_string(n + 1) + "/6 个宝贝 ";
        const auto failed = std::find_if(messages.begin(), messages.end(), [&](const auto& line) {
            return line.find(item + "下载失败：") != std::string::npos;
        });
        const auto done = std::find_if(messages.begin(), messages.end(), [&](const auto& line) {
            return line.ends_with(item + "下载完成！\r\n");
        });
        if (ids[n] == "fine") {
            EXPECT_EQ(failed, messages.end());
            EXPECT_NE(done, messages.end());
        } else {
            ASSERT_NE(failed, messages.end());
            EXPECT_TRUE(failed->ends_with(
                ids[n] == "untitled" ? "下载失败：no title\r\n"
                                     : ids[n].substr(0, ids[n].find('-')) + " failed\r\n"));
            EXPECT_EQ(done, messages.end());
        }
    }
}

TEST_F(ExportJobTest, EveryRowIsClaimedOnceAndEachWorkerCyclesThroughTheCredentials) {
    addRows(100);
    struct Fetch {
        int worker;
        int itemNumber;
        std::string itemId;
        int credentialCursor;
    };
    std::vector<Fetch> fetches;  // read only after the job has ended
    stages.onStage = [&](std::string_view stage, WorkerContext& context) {
        if (stage == "fetch") {
            std::lock_guard lock(mutex);
            fetches.push_back({context.workerNumber, context.itemNumber, context.itemId,
                               context.credentialCursor.position()});
        }
    };
    ASSERT_TRUE(testing::started(job->start()));
    ASSERT_TRUE(waitForCompletion());

    EXPECT_EQ(observer.completions(), (std::vector<JobTotals>{{100, 100, 0, 0, Status(), 0, {}}}));
    EXPECT_EQ(lineCount(writer.writes().at(0).body), 100);
    // Each item is reported finished once, with the job's row count, before the completion.
    std::vector<std::pair<int, int>> finished = observer.finishedItems();
    std::sort(finished.begin(), finished.end());
    ASSERT_EQ(finished.size(), 100u);
    for (int n = 1; n <= 100; ++n) {
        EXPECT_EQ(finished[n - 1], std::make_pair(n, 100));
    }
    std::sort(fetches.begin(), fetches.end(),
              [](const Fetch& a, const Fetch& b) { return a.itemNumber < b.itemNumber; });
    ASSERT_EQ(fetches.size(), 100u);
    std::map<int, int> itemsOfWorker;
    std::map<int, int> lastItemOfWorker;
    for (int n = 1; n <= 100; ++n) {
        const Fetch& fetch = fetches[n - 1];
        EXPECT_EQ(fetch.itemNumber, n);
        EXPECT_EQ(fetch.itemId, std::to_string(n));
        // The k-th item of a worker uses credential k, cycling through the three.
        EXPECT_EQ(fetch.credentialCursor, itemsOfWorker[fetch.worker]++ % 3 + 1);
        lastItemOfWorker[fetch.worker] = n;
    }

    // The summary names the worker that ended the job and the last item it claimed.
    const std::vector<std::string> messages = log.messages();
    ASSERT_GE(messages.size(), 2u);
    const std::string summary = messages[messages.size() - 2];
    const auto [worker, itemNumber] = namedInSummary(summary);
    EXPECT_EQ(summary, summaryLine(worker, itemNumber, 100, 100, 0));
    EXPECT_EQ(itemNumber, lastItemOfWorker[worker]);
}

// The version, the import folder and the save path hold for the whole job, whatever the settings
// and the path box say later: the package file, its folder, journal and retry list come from
// one path. A package for another machine ends with where its file and folder go there.
TEST_F(ExportJobTest, LinesComeInFinishingOrderInTheStartFormToThePathItStartedWith) {
    addRows(2);
    job->setSavePath("/out/renamed.v2.csv");
    options.set(withForm(4, gbk(" D:\\宝贝包\\pkg\\ ")));
    stages.onStage = [this](std::string_view stage, WorkerContext& context) {
        if (stage == "line") {
            std::lock_guard lock(mutex);
            seen.push_back(std::to_string(context.packageVersion) + context.importFolder);
        }
        if (stage == "line" && context.itemNumber == 1) {
            lineGate.wait(context.cancelToken);
        }
    };
    ASSERT_TRUE(testing::started(job->start()));
    ASSERT_TRUE(waitFor([this] { return itemsDone() == 1; }));
    options.set(withForm(5, ""));
    job->setSavePath("/out/typed-later.csv");
    lineGate.open();
    ASSERT_TRUE(waitForCompletion());

    const std::string importFolder = gbk("D:\\宝贝包\\pkg");
    EXPECT_EQ(writer.forms(), (std::vector<PackageForm>{{4, importFolder}}));
    EXPECT_EQ(writer.derived(), std::vector<std::filesystem::path>{"/out/renamed.v2.csv"});
    EXPECT_EQ(writer.writes(),
              (std::vector<testing::PackageWrite>{{line(2) + line(1), 4, "/out/renamed.v2.csv"}}));
    EXPECT_EQ(seen, (std::vector<std::string>{"4" + importFolder, "4" + importFolder}));
    EXPECT_EQ(log.messages().back(),
              " 数据包是为另一台电脑做的：请把数据包文件 /out/renamed.v2.csv 复制到那台电脑的 "
              "D:\\宝贝包\\pkg.v2.csv，把文件夹 /out/renamed 复制到 D:\\宝贝包\\pkg，"
              "再用淘宝助理导入 D:\\宝贝包\\pkg.v2.csv\r\n");
}

// A worker waiting for the gateway gives way at once to a pause (it then waits at its pause
// point) and to a stop.
TEST(JobControlTest, AWaitForTheGatewayEndsAtAPauseOrAStop) {
    using namespace std::chrono_literals;
    for (const bool stop : {false, true}) {
        JobControl control;
        std::thread requester([&control, stop] {
            std::this_thread::sleep_for(100ms);
            stop ? control.requestStop() : control.requestPause();
        });
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(control.wait(10min), !stop);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
        requester.join();
    }
    JobControl control;
    EXPECT_TRUE(control.wait(1ms));  // nothing asked: the time passes
}

TEST_F(ExportJobTest, APausedWorkerWaitsUntilContinue) {
    addRows(1);
    std::atomic<bool> continued{false};
    std::atomic<bool> reached{false};
    std::optional<bool> pauseResult;
    bool continuedBeforeReturn = false;
    stages.onStage = [&](std::string_view stage, WorkerContext& context) {
        if (stage != "fetch") {
            return;
        }
        ++fetchesWaiting;
        fetchGate.wait(context.cancelToken);
        reached = true;
        pauseResult = context.pausePoint();  // as between two network requests
        continuedBeforeReturn = continued;
    };
    ASSERT_TRUE(testing::started(job->start()));
    ASSERT_TRUE(waitFor([this] { return fetchesWaiting == 1; }));
    job->pauseOrContinue();
    // "开始" is disabled while a job runs.
    EXPECT_EQ(job->start().valueOr(JobStart::Started), JobStart::NothingToDo);
    fetchGate.open();
    ASSERT_TRUE(waitFor([&] { return reached.load(); }));
    continued = true;
    job->pauseOrContinue();
    ASSERT_TRUE(waitForCompletion());

    EXPECT_EQ(pauseResult, true);
    EXPECT_TRUE(continuedBeforeReturn);
    EXPECT_EQ(observer.controls(),
              (std::vector<JobControls>{kRunning, kRunningPaused, kRunning, kIdle}));
    EXPECT_EQ(writer.preparations(), 1);
    EXPECT_EQ(writer.writes().size(), 1u);
}

TEST_F(ExportJobTest, StopWhilePausedEndsTheJobAndTheNextStartBeginsAfresh) {
    addRows(3);
    stages.onStage = [this](std::string_view stage, WorkerContext& context) {
        if (context.itemNumber == 1) {
            return;
        }
        if (stage == "fetch") {
            ++fetchesWaiting;
            fetchGate.wait(context.cancelToken);
        } else if (stage == "read") {
            ++lateReads;
        }
    };
    ASSERT_TRUE(testing::started(job->start()));
    ASSERT_TRUE(waitFor([this] { return itemsDone() == 1 && fetchesWaiting == 2; }));
    job->pauseOrContinue();
    fetchGate.open();  // the two workers go on to their next pause point and wait there
    job->stop();

    EXPECT_EQ(lateReads, 0);
    EXPECT_TRUE(writer.writes().empty());
    EXPECT_TRUE(observer.completions().empty());
    EXPECT_EQ(observer.lastControls(), kIdleShowingContinue);

    fetchGate.close();
    fetchesWaiting = 0;
    ASSERT_TRUE(testing::started(job->start()));
    EXPECT_EQ(observer.lastControls(), kRunningPaused);
    ASSERT_TRUE(waitFor([this] { return fetchesWaiting == 2; }));
    // The caption still reads "继续": the press withdraws a pause that the start has cleared.
    job->pauseOrContinue();
    EXPECT_EQ(observer.lastControls(), kRunning);
    fetchGate.open();
    ASSERT_TRUE(waitForCompletion());

    EXPECT_EQ(observer.completions(), (std::vector<JobTotals>{{3, 3, 0, 0, Status(), 0, {}}}));
    EXPECT_EQ(lineCount(writer.writes().at(0).body), 3);
    EXPECT_EQ(writer.preparations(), 2);
}

TEST_F(ExportJobTest, DestroyingARunningJobStopsItsWorkers) {
    addRows(2);
    stages.onStage = [this](std::string_view stage, WorkerContext& context) {
        if (stage == "fetch") {
            ++fetchesWaiting;
            fetchGate.wait(context.cancelToken);  // never opened: only the stop frees it
        }
    };
    ASSERT_TRUE(testing::started(job->start()));
    ASSERT_TRUE(waitFor([this] { return fetchesWaiting == 2; }));
    job.reset();

    EXPECT_TRUE(writer.writes().empty());
    EXPECT_TRUE(observer.completions().empty());
}

// A resumed job starts from the lines its journal holds and exports only the rows they do not
// account for: an id listed twice was done once when the journal holds it once.
TEST_F(ExportJobTest, AResumedJobExportsOnlyTheRowsNotDone) {
    for (const char* id : {"1", "2", "2", "3"}) {
        items.append({id, "", "", id});
    }
    writer.start.doneItems = {{"2", line(2)}, {"3", line(3)}};
    ASSERT_TRUE(testing::started(job->start(StartMode::Resume)));
    ASSERT_TRUE(waitForCompletion());

    EXPECT_EQ(writer.modes(), std::vector<StartMode>{StartMode::Resume});
    EXPECT_EQ(job->rowsToDo(), 2u);
    std::vector<JournalItem> recorded = writer.recorded();
    std::ranges::sort(recorded, {}, &JournalItem::itemId);
    EXPECT_EQ(recorded, (std::vector<JournalItem>{{"1", line(1)}, {"2", line(2)}}));
    const std::string body = writer.writes().at(0).body;
    EXPECT_TRUE(body.starts_with(line(2) + line(3))) << body;
    EXPECT_EQ(lineCount(body), 4);
    EXPECT_EQ(observer.completions(), (std::vector<JobTotals>{{4, 4, 0, 0, Status(), 0, {}}}));
    EXPECT_EQ(log.messages().front(),
              " 继续上次没有完成的导出：已完成 2 个宝贝，还要下载 2 个\r\n");
}

// A line that could not be recorded would be lost to a resume: its item fails, and the rows
// that gave no line go to the settlement in the list's order.
TEST_F(ExportJobTest, AnItemWhoseLineIsNotRecordedFailsAndFailedRowsAreSettled) {
    addRows(3);
    writer.recording = Failure{"No space left on device"};
    ASSERT_TRUE(testing::started(job->start()));
    ASSERT_TRUE(waitForCompletion());

    EXPECT_EQ(writer.writes().at(0).body, "");
    EXPECT_EQ(observer.completions().at(0).failureCount, 3);
    ASSERT_EQ(writer.settled().size(), 1u);
    EXPECT_EQ(writer.settled()[0], items.rows());
    const std::vector<std::string> messages = log.messages();
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const std::string& m) {
                                return m.ends_with("下载失败：No space left on device\r\n");
                            }),
              3);
}

// The journal's sync that failed after the last items were recorded: those items may be missing
// from the journal a resume reads, so they fail as the items recorded after it do. The body keeps
// the lines the journal holds for certain, the others' rows are settled for a retry.
TEST_F(ExportJobTest, ItemsAFailedJournalSyncCoversFailAtTheEnd) {
    addRows(3);
    writer.syncStatus = Failure{"the export journal could not be synced: Input/output error"};
    writer.syncedItems = 1;
    ASSERT_TRUE(testing::started(job->start()));
    ASSERT_TRUE(waitForCompletion());

    const std::vector<JournalItem> recorded = writer.recorded();
    ASSERT_EQ(recorded.size(), 3u);
    EXPECT_EQ(writer.writes().at(0).body, recorded[0].line);
    const JobTotals totals = observer.completions().at(0);
    EXPECT_EQ(totals.successCount, 1);
    EXPECT_EQ(totals.failureCount, 2);
    const std::vector<std::vector<ItemListRow>> settled = writer.settled();
    ASSERT_EQ(settled.size(), 1u);
    std::vector<std::string> failedIds;
    for (const ItemListRow& row : settled[0]) {
        failedIds.push_back(row.itemId);
    }
    EXPECT_THAT(failedIds, ::testing::UnorderedElementsAre(recorded[1].itemId, recorded[2].itemId));
    const std::vector<std::string> messages = log.messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        " 导出记录无法存到磁盘，最后完成的 2 个宝贝算作失败：the export journal "
                        "could not be synced: Input/output error\r\n"),
              messages.end());
}

// A resume that finds the package's export finished starts nothing and says so.
TEST_F(ExportJobTest, AResumeOfAFinishedPackageStartsNothing) {
    addRows(2);
    writer.start.complete = true;
    const Result<JobStart> start = job->start(StartMode::Resume);
    ASSERT_TRUE(start) << start.reason();
    EXPECT_EQ(*start, JobStart::PackageComplete);
    EXPECT_TRUE(observer.controls().empty());
    EXPECT_TRUE(log.messages().empty());
}

TEST_F(ExportJobTest, AnInterruptedExportStartsNothingUntilTheFrontEndDecides) {
    addRows(1);
    writer.start.interrupted = true;
    Result<JobStart> start = job->start();
    ASSERT_TRUE(start);
    EXPECT_EQ(*start, JobStart::InterruptedExport);
    EXPECT_TRUE(observer.controls().empty());
    EXPECT_TRUE(writer.recorded().empty());
    EXPECT_TRUE(log.messages().empty());
}

TEST(ExportJobStartTest, AJobThatCannotRunSaysWhyAndStartsNothing) {
    struct Case {
        const char* name;
        int rows;
        std::string savePath;
        int credentialCount;
        std::optional<std::string> reason;
        std::string importFolder = "";
    };
    const Case cases[] = {
        {"empty list", 0, "", 0, std::nullopt},
        {"empty save path", 1, "", 3, "请检查保存的文件名是否正确！"},
        {"no credentials", 1, "/out/a.csv", 0,
         "还没有应用凭据（AppKey 和 "
         "AppSecret），无法生成数据包：请在“下载配置”页点“应用凭据”输入。"},
        {"a save path of another type", 1, "/out/a.txt", 3,
         "保存路径“/out/a.txt”不是 .csv 文件名，未开始下载。"},
        {"a save path without a name before its dot", 1, "/out/.csv", 3,
         "保存路径“/out/.csv”不是 .csv 文件名，未开始下载。"},
        {"a save path that names a folder", 1, "/out/", 3,
         "保存路径“/out/”不是 .csv 文件名，未开始下载。"},
        {"an unusable package folder", 1, "/out/a.csv", 3,
         "数据包文件夹无法写入，未开始下载：/out/a: read-only"},
        {"an import folder of no Windows machine", 1, "/out/a.csv", 3,
         "导入电脑上的数据包位置“/home/u/a”不是 Windows 电脑上文件夹的完整路径：应以盘符（如 "
         "D:\\）或网络路径（如 \\\\电脑名\\共享名\\）开头，后面至少有一层文件夹，例如 "
         "D:\\宝贝包\\csv1797342972。在本机导入时请留空。",
         "/home/u/a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemList items;
        for (int n = 0; n < c.rows; ++n) {
            items.append({"title", "", "", "1"});
        }
        testing::RecordingLog log;
        OptionsSnapshot options(withForm(5, c.importFolder));
        testing::RecordingObserver observer;
        testing::StandInStagesFactory stages;
        testing::RecordingWriter writer;
        writer.preparation = Failure{"数据包文件夹无法写入，未开始下载：/out/a: read-only"};
        const CredentialList list = credentials(c.credentialCount);
        ExportJob job({items, log, options, observer, stages, writer, list});
        job.setSavePath(c.savePath);

        Result<JobStart> start = job.start();
        if (c.reason) {
            EXPECT_EQ(start.reason(), *c.reason);
        } else {
            EXPECT_EQ(std::move(start).valueOr(JobStart::Started), JobStart::NothingToDo);
        }
        EXPECT_TRUE(observer.controls().empty());
        EXPECT_TRUE(writer.writes().empty());
    }
}

}  // namespace
}  // namespace tavelund
