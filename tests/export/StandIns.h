#pragma once
// Stand-ins for what an export job drives: stages that only call the test's hooks, a package
// writer and a front end that record what they are given, and gates to hold workers.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/FrontEnd.h"
#include "export/ExportJob.h"
#include "export/ItemStages.h"
#include "net/CancelToken.h"

namespace tavelund::testing {

// Threads wait here until the test opens it. A waiting worker also gives up when its job is
// stopped, as a network call does.
class Gate {
public:
    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    void close() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    void wait(const CancelToken& token) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, token.stopToken(), [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable_any changed_;
    bool open_ = false;
};

using StageHook = std::function<void(std::string_view stage, WorkerContext& context)>;

// Every stage calls the hook with its name ("fetch", "read", "description", "pictures",
// "line"). The line is the quoted item id + CRLF; an item whose id starts with "untitled" has no
// title and gives no line, one whose id starts with "<stage>-fails" fails at that stage.
class StandInStages : public ItemStages {
public:
    StandInStages(const StageHook& hook, std::function<void()> onEnd)
        : hook_(hook), onEnd_(std::move(onEnd)) {}
    // A worker lets go of its stages as its thread ends.
    ~StandInStages() override { onEnd_(); }

    Result<GatewayAnswer> fetchItem(WorkerContext& context) override {
        return step("fetch", context, GatewayAnswer(answer_));
    }
    Result<ItemRecord> readRecord(WorkerContext& context, const XmlDocument&) override {
        return step("read", context, ItemRecord{});
    }
    Result<ItemRecord> rewriteDescription(WorkerContext& context, const XmlDocument&,
                                          ItemRecord record) override {
        return step("description", context, std::move(record));
    }
    Result<ItemRecord> fetchPictures(WorkerContext& context, const XmlDocument&,
                                     ItemRecord record) override {
        return step("pictures", context, std::move(record));
    }
    Result<std::string> packageLine(WorkerContext& context, const ItemRecord&) override {
        hook_("line", context);
        if (context.itemId.starts_with("untitled")) {
            return Failure{"no title"};
        }
        return "\"" + context.itemId + "\"\r\n";
    }

private:
    // An item whose id starts with "<stage>-fails" fails at that stage, else `product` comes.
    template <typename T>
    Result<T> step(std::string_view stage, WorkerContext& context, T product) {
        hook_(stage, context);
        if (context.itemId.starts_with(std::string(stage) + "-fails")) {
            return Failure{std::string(stage) + " failed"};
        }
        return product;
    }

    const XmlDocument answer_;
    const StageHook& hook_;
    std::function<void()> onEnd_;
};

// The hooks are set before a job starts and called from its worker threads.
class StandInStagesFactory : public ItemStagesFactory {
public:
    std::unique_ptr<ItemStages> create(WorkerContext& context) override {
        onCreate(context);
        return std::make_unique<StandInStages>(onStage, [this] { ++workersEnded; });
    }

    std::function<void(WorkerContext&)> onCreate = [](WorkerContext&) {};
    StageHook onStage = [](std::string_view, WorkerContext&) {};
    std::atomic<int> workersEnded{0};
};

}  // namespace tavelund::testing

namespace tavelund {

// Readable totals in a failed comparison.
inline void PrintTo(const JobTotals& totals, std::ostream* out) {
    *out << "{rows " << totals.rowCount << ", successes " << totals.successCount << ", failures "
         << totals.failureCount << ", package "
         << (totals.package ? "written" : "not written: " + totals.package.reason())
         << ", findings " << totals.packageFindings << ", retry list \""
         << totals.retryList.string() << "\"}";
}

}  // namespace tavelund

namespace tavelund::testing {

// Whether a press of "生成数据包" started a job.
inline bool started(const Result<JobStart>& result) {
    return result && *result == JobStart::Started;
}

struct PackageWrite {
    std::string body;
    int packageVersion = 0;
    std::filesystem::path savePath;

    friend bool operator==(const PackageWrite&, const PackageWrite&) = default;
};

class RecordingWriter : public PackageWriter {
public:
    void deriveFolder(const std::filesystem::path& savePath) override {
        std::lock_guard lock(mutex_);
        derived_.push_back(savePath);
    }
    Result<PackageStart> prepare(StartMode mode, const PackageForm& form) override {
        std::lock_guard lock(mutex_);
        modes_.push_back(mode);
        forms_.push_back(form);
        if (!preparation) {
            return Failure{preparation.reason()};
        }
        return start;
    }
    Status recordLine(const std::string& itemId, const std::string& line) override {
        std::lock_guard lock(mutex_);
        recorded_.push_back({itemId, line});
        return recording;
    }
    JournalEnd endItems() override {
        std::lock_guard lock(mutex_);
        return syncStatus ? JournalEnd{recorded_.size(), {}} : JournalEnd{syncedItems, syncStatus};
    }
    Status writeFile(const std::string& body, int packageVersion,
                     const std::filesystem::path& savePath) override {
        std::lock_guard lock(mutex_);
        writes_.push_back({body, packageVersion, savePath});
        return {};
    }
    PackageSettlement settle(const std::vector<ItemListRow>& failedRows) override {
        std::lock_guard lock(mutex_);
        settled_.push_back(failedRows);
        return settlement;
    }
    void release() override {}

    Status preparation;            // whether prepare() succeeds
    PackageStart start;            // what a successful prepare() answers
    Status recording;              // what recordLine() answers
    PackageSettlement settlement;  // what settle() answers
    Status syncStatus;             // what endItems() answers: every item synced, or this failure
    std::size_t syncedItems = 0;   // with a failure, how many were synced before it

    int preparations() const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(modes_.size());
    }
    std::vector<StartMode> modes() const {
        std::lock_guard lock(mutex_);
        return modes_;
    }
    std::vector<PackageForm> forms() const {
        std::lock_guard lock(mutex_);
        return forms_;
    }
    // The save paths the job gave, one per start.
    std::vector<std::filesystem::path> derived() const {
        std::lock_guard lock(mutex_);
        return derived_;
    }
    std::vector<JournalItem> recorded() const {
        std::lock_guard lock(mutex_);
        return recorded_;
    }
    std::vector<PackageWrite> writes() const {
        std::lock_guard lock(mutex_);
        return writes_;
    }
    // The failed rows of each settled job.
    std::vector<std::vector<ItemListRow>> settled() const {
        std::lock_guard lock(mutex_);
        return settled_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<StartMode> modes_;
    std::vector<PackageForm> forms_;
    std::vector<std::filesystem::path> derived_;
    std::vector<JournalItem> recorded_;
    std::vector<PackageWrite> writes_;
    std::vector<std::vector<ItemListRow>> settled_;
};

class RecordingObserver : public JobObserver {
public:
    void jobControlsChanged(const JobControls& controls) override {
        std::lock_guard lock(mutex_);
        controls_.push_back(controls);
    }
    void jobCompleted(const JobTotals& totals) override {
        std::lock_guard lock(mutex_);
        completions_.push_back(totals);
    }
    void itemFinished(int itemNumber, int rowCount) override {
        std::lock_guard lock(mutex_);
        finishedItems_.push_back({itemNumber, rowCount});
    }

    std::vector<JobControls> controls() const {
        std::lock_guard lock(mutex_);
        return controls_;
    }
    JobControls lastControls() const {
        std::lock_guard lock(mutex_);
        return controls_.empty() ? JobControls{} : controls_.back();
    }
    std::vector<JobTotals> completions() const {
        std::lock_guard lock(mutex_);
        return completions_;
    }
    // Item number and row count of each report of a finished item, in the order they came.
    std::vector<std::pair<int, int>> finishedItems() const {
        std::lock_guard lock(mutex_);
        return finishedItems_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<JobControls> controls_;
    std::vector<JobTotals> completions_;
    std::vector<std::pair<int, int>> finishedItems_;
};

}  // namespace tavelund::testing
