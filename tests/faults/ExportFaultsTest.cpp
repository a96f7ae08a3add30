// Export jobs against a sandbox that misbehaves: a gateway that hangs, refuses credentials for a
// stretch and answers broken or cut XML, picture hosts that reset, answer 404, send without end
// or cut a body half way, for the main, property and description pictures alike. The job still
// ends, and what it reports is what it wrote.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <regex>
#include <set>

#include "export/DataPackage.h"
#include "export/ExportJob.h"
#include "export/ExportJournal.h"
#include "export/MarketplaceStages.h"
#include "export/PackageLayout.h"
#include "export/PackageReader.h"
#include "export/StandIns.h"
#include "net/FetchBytes.h"
#include "sandbox/Catalogue.h"
#include "sandbox/Exchange.h"
#include "sandbox/MarketState.h"
#include "support/FileText.h"
#include "support/Gbk.h"
#include "support/RecordingLog.h"
#include "support/SandboxSuite.h"
#include "support/ShortLimits.h"
#include "support/TempDir.h"
#include "support/WaitFor.h"
#include "text/Encoding.h"
#include "text/FileWriting.h"
#include "text/PercentEncoding.h"

namespace tavelund {
namespace {

namespace fs = std::filesystem;
using testing::gbk;
using Clock = std::chrono::steady_clock;

constexpr int kItems = 50;

CredentialList sandboxCredentials() {
    std::vector<AppCredential> credentials;
    for (const auto& [key, secret] : sandbox::sandboxCredentials()) {
        credentials.push_back({key, secret});
    }
    return CredentialList(credentials);
}

// How often a text occurs in the log.
int linesHolding(const std::vector<std::string>& messages, const std::string& text) {
    return static_cast<int>(std::count_if(messages.begin(), messages.end(), [&](const auto& line) {
        return line.find(text) != std::string::npos;
    }));
}

class ExportFaultsTest : public testing::SandboxSuite {
protected:
    void SetUp() override {
        ASSERT_EQ(control("/reset"), "ok");
        sandbox().clearLog();
        const fs::path savePath = dir.path() / "宝贝包.csv";
        package.deriveFolder(savePath);
        job.emplace(ExportJobSetup{items, log, options, observer, stages, package, credentials,
                                   testing::shortLimits()});
        job->setSavePath(savePath);
        for (int i = 0; i < kItems; ++i) {
            items.append({gbk("宝贝"), "", "", catalogue.items()[i].numIid});
        }
    }

    static void fault(const std::string& pathAndQuery) {
        ASSERT_EQ(control(pathAndQuery), "ok") << pathAndQuery;
    }

    fs::path packageFolder() const { return dir.path() / "宝贝包"; }

    const sandbox::Catalogue catalogue;
    const CredentialList credentials = sandboxCredentials();
    testing::TempDir dir;
    ItemList items;
    testing::RecordingLog log;
    OptionsSnapshot options;
    testing::RecordingObserver observer;
    DataPackage package{log, "detail.tmall.localhost"};
    MarketplaceStagesFactory stages{url("gw", "/router/rest"), package};
    std::optional<ExportJob> job;
};

TEST_F(ExportFaultsTest, EveryFaultAtOnceTheJobEndsAndReportsWhatItWrote) {
    fault("/gateway-hang?every=11");
    fault("/malformed?every=7");
    fault("/refuse?app_key=21000002&calls=15");
    fault("/refuse?app_key=21000003&calls=4");
    fault("/picture-faults?every=5");
    ExportOptions sellerOptions;
    sellerOptions.downloadDescriptionImages = true;
    sellerOptions.imageFailureMode = ImageFailureMode::RetryThenDelete;
    options.set(sellerOptions);

    ASSERT_TRUE(testing::started(job->start()));
    ASSERT_TRUE(testing::waitFor([this] { return !observer.completions().empty(); },
                                 std::chrono::seconds(120)));
    const JobTotals totals = observer.completions().front();
    EXPECT_EQ(totals.rowCount, kItems);
    EXPECT_EQ(totals.successCount + totals.failureCount, kItems);

    // The package holds a line for every success, each for a different item of the list.
    const std::string file = testing::fileText(dir.path() / "宝贝包.csv");
    const auto records = csvRecords(file);
    ASSERT_TRUE(records) << records.reason();
    ASSERT_GE(records->size(), 3u);
    const std::vector<CsvRecord> lines(records->begin() + 3, records->end());
    EXPECT_EQ(static_cast<int>(lines.size()), totals.successCount);
    std::set<std::string> exported;
    for (const CsvRecord& line : lines) {
        ASSERT_EQ(line.size(), 47u);
        EXPECT_TRUE(exported.insert(line[packageLayout(5).positions.itemId]).second)
            << line[packageLayout(5).positions.itemId];
        EXPECT_NE(catalogue.find(line[packageLayout(5).positions.itemId]), nullptr);
    }

    // The log's summary and totals lines say the same, and every item was started once and
    // ended once, done or failed with its reason.
    const std::vector<std::string> messages = log.messages();
    const std::string summary = " 下载完成！成功： " + std::to_string(totals.successCount) +
                                " 失败：" + std::to_string(totals.failureCount) + " 正在写文件...";
    EXPECT_EQ(linesHolding(messages, summary), 1);
    ASSERT_GT(totals.failureCount, 0);
    EXPECT_EQ(std::vector<std::string>(messages.end() - 4, messages.end()),
              (std::vector<std::string>{
                  " 文件写成功！\r\n", " 数据包检查：没有发现问题\r\n",
                  " 失败的宝贝已列入 " + pathUtf8(totals.retryList) +
                      "，导入这个列表再生成数据包（继续上次的导出）即可补上\r\n",
                  " 数据包共 " + std::to_string(totals.successCount) + " 个宝贝，失败 " +
                      std::to_string(totals.failureCount) + " 个宝贝，" +
                      std::to_string(totals.picturesFailed) + " 张图片未能下载\r\n"}));
    for (int item = 1; item <= kItems; ++item) {
        const std::string number = "第：" + std::to_string(item) + "/50 个宝贝";
        EXPECT_EQ(linesHolding(messages, "  开始下载 " + number + ":"), 1) << item;
        EXPECT_EQ(linesHolding(messages, " " + number + " 下载完成！\r\n") +
                      linesHolding(messages, " " + number + " 下载失败："),
                  1)
            << item;
    }
    EXPECT_EQ(linesHolding(messages, " 下载失败："), totals.failureCount);

    // Every picture file, of the item pictures and of the descriptions' folders, holds one of the
    // catalogue's pictures whole: no error page, nothing empty, nothing cut.
    std::set<std::string> wholeAnswers;
    for (int i = 0; i < kItems; ++i) {
        const sandbox::CatalogueItem& item = catalogue.items()[i];
        for (const auto* pictures : {&item.itemImgs, &item.propImgs, &item.descPictures}) {
            for (const sandbox::CataloguePicture& picture : *pictures) {
                wholeAnswers.insert(sandbox::Catalogue::pictureBytes(picture));
            }
        }
    }
    int descriptionPictures = 0;
    for (const auto& entry : fs::recursive_directory_iterator(packageFolder())) {
        if (entry.is_directory()) {
            continue;
        }
        descriptionPictures += entry.path().parent_path() != packageFolder();
        const std::string bytes = testing::fileText(entry.path());
        EXPECT_TRUE(wholeAnswers.contains(bytes))
            << entry.path() << ": " << bytes.size() << " bytes that are no whole picture";
    }
    // The line of an item names only files of the package folder, and its description only
    // local copies that exist.
    const std::string folderUrl = fileUrl(packageFolder());
    int localAddresses = 0;
    for (const CsvRecord& line : lines) {
        const std::string& desc = line[packageLayout(5).positions.desc];
        for (std::size_t at = 0; (at = desc.find(folderUrl, at)) != std::string::npos;) {
            const std::size_t end = desc.find_first_of("\"' >", at);
            const std::string address = desc.substr(at, end - at);
            EXPECT_TRUE(fs::exists(fs::path(percentDecode(address.substr(7))))) << address;
            at += address.size();
            ++localAddresses;
        }
        const std::string& picture = line[packageLayout(5).positions.picture];
        for (std::size_t at = 0, end; (end = picture.find("|;", at)) != std::string::npos;
             at = end + 2) {
            EXPECT_TRUE(fs::exists(packageFolder() / (picture.substr(at, 32) + ".tbi")));
        }
    }

    // The faults did happen.
    EXPECT_GT(totals.failureCount, 0);
    EXPECT_GT(totals.successCount, 0);
    EXPECT_GT(totals.picturesFailed, 0);
    EXPECT_GT(descriptionPictures, 0);
    EXPECT_GT(localAddresses, 0);
    EXPECT_GT(linesHolding(messages, "通过当前App参数调用'淘宝官方接口'失败"), 0);
}

// Takes the package folder away before the pictures of the job's third item are fetched, once
// the first two items are done.
class FolderGoesAway : public ForwardingStages {
public:
    FolderGoesAway(std::unique_ptr<ItemStages> stages, fs::path folder,
                   std::function<bool()> othersDone)
        : ForwardingStages(std::move(stages)),
          folder_(std::move(folder)),
          othersDone_(std::move(othersDone)) {}

    Result<ItemRecord> fetchPictures(WorkerContext& context, const XmlDocument& answer,
                                     ItemRecord record) override {
        if (context.itemNumber == 3) {
            EXPECT_TRUE(testing::waitFor(othersDone_));
            fs::remove_all(folder_);
        }
        return ForwardingStages::fetchPictures(context, answer, std::move(record));
    }

private:
    fs::path folder_;
    std::function<bool()> othersDone_;
};

TEST_F(ExportFaultsTest, AFolderThatGoesAwayMidJobFailsTheItemsItWouldHold) {
    class Factory : public ItemStagesFactory {
    public:
        Factory(ItemStagesFactory& stages, fs::path folder, std::function<bool()> othersDone)
            : stages_(stages), folder_(std::move(folder)), othersDone_(std::move(othersDone)) {}
        std::unique_ptr<ItemStages> create(WorkerContext& context) override {
            return std::make_unique<FolderGoesAway>(stages_.create(context), folder_, othersDone_);
        }

    private:
        ItemStagesFactory& stages_;
        fs::path folder_;
        std::function<bool()> othersDone_;
    } goingAway(stages, packageFolder(),
                [this] { return linesHolding(log.messages(), " 下载完成！\r\n") == 2; });
    ItemList three;
    for (int i = 0; i < 3; ++i) {
        three.append({gbk("宝贝"), "", "", catalogue.items()[static_cast<std::size_t>(i)].numIid});
    }
    ExportJob threeItems(
        {three, log, options, observer, goingAway, package, credentials, testing::shortLimits()});
    threeItems.setSavePath(dir.path() / "宝贝包.csv");
    ASSERT_TRUE(testing::started(threeItems.start()));
    ASSERT_TRUE(testing::waitFor([this] { return !observer.completions().empty(); }));

    // The third item's pictures had nowhere to go: it failed, saying so, and is not in the
    // package; the two before it are, with the files they name gone with the folder.
    const JobTotals totals = observer.completions().front();
    EXPECT_EQ(totals.successCount, 2);
    EXPECT_EQ(totals.failureCount, 1);
    EXPECT_TRUE(totals.package) << totals.package.reason();
    const std::vector<std::string> messages = log.messages();
    EXPECT_EQ(
        linesHolding(messages, " 第：3/3 个宝贝 下载失败：the picture " + packageFolder().string()),
        1);
}

TEST_F(ExportFaultsTest, StopDuringHungRequestsEndsTheJobAtOnce) {
    fault("/gateway-hang?every=1");
    ASSERT_TRUE(testing::started(job->start()));
    // Every worker waits for a gateway answer that never comes.
    ASSERT_TRUE(testing::waitFor([] { return sandbox().requests().size() >= 5; }));

    const auto pressed = Clock::now();
    job->stop();
    const double seconds = std::chrono::duration<double>(Clock::now() - pressed).count();
    std::cout << "stop during 5 hung gateway requests took " << seconds * 1000 << " ms\n";
    RecordProperty("stop_ms", std::to_string(static_cast<int>(seconds * 1000)));
    // The bound is a second; the margin is for a loaded machine.
    EXPECT_LT(seconds, 2.0);

    EXPECT_TRUE(observer.completions().empty());
    EXPECT_FALSE(fs::exists(dir.path() / "宝贝包.csv"));
    EXPECT_TRUE(observer.lastControls().startEnabled);
}

TEST_F(ExportFaultsTest, StopDuringABurstOfPicturesEndsAtOnceWithTheJournalWhole) {
    // Every fourth picture stalls, so each burst has downloads on their way when the stop comes.
    fault("/picture-faults?every=4&kind=stall");
    ASSERT_TRUE(testing::started(job->start()));
    ASSERT_TRUE(testing::waitFor([] { return sandbox().requests().size() >= 40; }));

    const auto pressed = Clock::now();
    job->stop();
    const double seconds = std::chrono::duration<double>(Clock::now() - pressed).count();
    // The bound is a second; the margin is for a loaded machine.
    EXPECT_LT(seconds, 2.0);

    // What the journal holds resumes whole: each item it records names only picture files the
    // package folder has.
    const Result<JournalContents> journal =
        ExportJournal::read(journalPathOf(dir.path() / "宝贝包.csv"));
    ASSERT_TRUE(journal) << journal.reason();
    for (const JournalItem& item : journal->items) {
        const auto records = csvRecords(item.line);
        ASSERT_TRUE(records && records->size() == 1u) << item.line;
        const std::string& picture = records->front()[packageLayout(5).positions.picture];
        for (std::size_t at = 0, end; (end = picture.find("|;", at)) != std::string::npos;
             at = end + 2) {
            EXPECT_TRUE(fs::exists(packageFolder() / (picture.substr(at, 32) + ".tbi")));
        }
    }
}

}  // namespace
}  // namespace tavelund
