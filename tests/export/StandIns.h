#pragma once
// Stand-ins for what an export job drives: stages that only call the test's hooks, a package
// writer and a front end that record what they are given, and gates to hold workers.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/CancelToken.h"
#include "core/JobObserver.h"
#include "export/ItemStages.h"
#include "export/PackageWriter.h"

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
        while (!open_ && !token.cancelled()) {
            changed_.wait_for(lock, std::chrono::milliseconds(1));
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

using StageHook = std::function<void(std::string_view stage, WorkerContext& context)>;

// Every stage calls the hook with its name ("fetch", "read", "description", "pictures",
// "line"). The line is "|*|<itemId>|*|" + CRLF; an item whose id starts with "untitled" has no
// title and gives no line.
class StandInStages : public ItemStages {
public:
    explicit StandInStages(const StageHook& hook) : hook_(hook) {}

    void fetchItem(WorkerContext& context) override { hook_("fetch", context); }
    void readRecord(WorkerContext& context) override { hook_("read", context); }
    void rewriteDescription(WorkerContext& context) override { hook_("description", context); }
    void fetchPictures(WorkerContext& context) override { hook_("pictures", context); }
    std::string packageLine(WorkerContext& context) override {
        hook_("line", context);
        if (context.itemId.starts_with("untitled")) {
            return {};
        }
        return "|*|" + context.itemId + "|*|\r\n";
    }

private:
    const StageHook& hook_;
};

// The hooks are set before a job starts and called from its worker threads.
class StandInStagesFactory : public ItemStagesFactory {
public:
    std::unique_ptr<ItemStages> create(WorkerContext& context) override {
        onCreate(context);
        return std::make_unique<StandInStages>(onStage);
    }

    std::function<void(WorkerContext&)> onCreate = [](WorkerContext&) {};
    StageHook onStage = [](std::string_view, WorkerContext&) {};
};

struct PackageWrite {
    std::string body;
    int packageVersion = 0;
    std::string savePath;

    friend bool operator==(const PackageWrite&, const PackageWrite&) = default;
};

class RecordingWriter : public PackageWriter {
public:
    void createFolder() override {
        std::lock_guard lock(mutex_);
        ++foldersCreated_;
    }
    void writeFile(const std::string& body, int packageVersion,
                   const std::string& savePath) override {
        std::lock_guard lock(mutex_);
        writes_.push_back({body, packageVersion, savePath});
    }

    int foldersCreated() const {
        std::lock_guard lock(mutex_);
        return foldersCreated_;
    }
    std::vector<PackageWrite> writes() const {
        std::lock_guard lock(mutex_);
        return writes_;
    }

private:
    mutable std::mutex mutex_;
    int foldersCreated_ = 0;
    std::vector<PackageWrite> writes_;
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

private:
    mutable std::mutex mutex_;
    std::vector<JobControls> controls_;
    std::vector<JobTotals> completions_;
};

}  // namespace tavelund::testing
