// How an export job runs for tavelund-cli: the job over the items, its progress line, the wait
// for its end or a stop signal, its lines recorded in the shop history and its exit status.

#include "cli/ExportRun.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <optional>

#include "api/CredentialList.h"
#include "api/CredentialStore.h"
#include "export/DataPackage.h"
#include "export/ExportJob.h"
#include "export/LineRecording.h"
#include "export/MarketplaceStages.h"
#include "export/PackagePaths.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsStore.h"
#include "text/Encoding.h"
#include "text/SystemTexts.h"

namespace tavelund::cli {
namespace {

using Clock = std::chrono::steady_clock;

// Waits for the end of the job, or for a signal to stop it; the controls do not matter here.
class CompletionWaiter : public JobObserver {
public:
    void jobControlsChanged(const JobControls&) override {}
    void jobCompleted(const JobTotals& totals) override {
        {
            std::lock_guard lock(mutex_);
            totals_ = totals;
        }
        changed_.notify_all();
    }
    void stopRequested(int signal) {
        {
            std::lock_guard lock(mutex_);
            signal_ = signal;
        }
        changed_.notify_all();
    }

    // Calls `tick` about twice a second until the job has ended or a stop was asked for.
    template <typename Tick>
    void wait(Tick tick) {
        std::unique_lock lock(mutex_);
        while (!changed_.wait_for(lock, std::chrono::milliseconds(500),
                                  [this] { return totals_ || signal_ != 0; })) {
            lock.unlock();
            tick();
            lock.lock();
        }
    }
    // The totals of a job that ended by itself.
    std::optional<JobTotals> totals() {
        std::lock_guard lock(mutex_);
        return totals_;
    }
    // The signal that asked for a stop; 0 when none did.
    int signal() {
        std::lock_guard lock(mutex_);
        return signal_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<JobTotals> totals_;
    int signal_ = 0;
};

// Counts the items whose stages have all run, for the progress line.
class CountingStages : public ForwardingStages {
public:
    CountingStages(std::unique_ptr<ItemStages> stages, std::atomic<int>& done)
        : ForwardingStages(std::move(stages)), done_(done) {}

    Result<std::string> packageLine(WorkerContext& context, const ItemRecord& record) override {
        Result<std::string> line = ForwardingStages::packageLine(context, record);
        ++done_;
        return line;
    }

private:
    std::atomic<int>& done_;
};

class CountingStagesFactory : public ItemStagesFactory {
public:
    explicit CountingStagesFactory(ItemStagesFactory& factory) : factory_(factory) {}

    std::unique_ptr<ItemStages> create(WorkerContext& context) override {
        return std::make_unique<CountingStages>(factory_.create(context), done_);
    }
    int done() const { return done_.load(); }

private:
    ItemStagesFactory& factory_;
    std::atomic<int> done_{0};
};

// "done/total items, rate items/s" over itself on standard error, only on a terminal.
class ProgressLine {
public:
    explicit ProgressLine(int total) : total_(total), shown_(isatty(STDERR_FILENO) == 1) {}

    void show(int done) {
        if (!shown_) {
            return;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
        std::fprintf(stderr, "\r%d/%d items, %.1f items/s ", done, total_,
                     seconds > 0 ? done / seconds : 0.0);
        std::fflush(stderr);
    }
    void finish(int done) {
        show(done);
        if (shown_) {
            std::fputc('\n', stderr);
        }
    }

private:
    const int total_;
    const bool shown_;
    const Clock::time_point start_ = Clock::now();
};

// The lines the job made, kept until its package is written.
class LineCollector : public ExportedLineSink {
public:
    void lineExported(ExportedLine line) override {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
    }
    std::vector<ExportedLine> lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    std::mutex mutex_;
    std::vector<ExportedLine> lines_;
};

// 0 when every item and picture made it into a clean package, 3 when the package was written but
// something was lost or found wrong (the last line on standard error says what, and why the
// first item that failed did), 1 when no package was written or it holds no item.
int exitCodeOf(const std::string& command, const JobTotals& totals,
               const std::filesystem::path& out) {
    if (!totals.package) {
        printError(command,
                   "no package was written: " + pathUtf8(out) + ": " + totals.package.reason());
        return kExitFailed;
    }
    if (totals.failureCount == 0 && totals.picturesFailed == 0 && totals.packageFindings == 0) {
        return kExitDone;
    }
    const std::string retry = totals.retryList.empty()
                                  ? std::string()
                                  : " (their rows are in " + pathUtf8(totals.retryList) +
                                        ": export it with --resume into the same package)";
    const std::string cause =
        totals.firstFailure.empty() ? std::string() : "; the first failed: " + totals.firstFailure;
    if (totals.successCount == 0 && totals.failureCount > 0) {
        printError(command,
                   "no item was exported: " + pathUtf8(out) + " holds the header alone; all " +
                       std::to_string(totals.failureCount) + " items failed" + retry + cause);
        return kExitFailed;
    }
    printError(command, pathUtf8(out) + " holds " + std::to_string(totals.successCount) +
                            " items; " + std::to_string(totals.failureCount) + " of " +
                            std::to_string(totals.rowCount) + " items failed" + retry + ", " +
                            std::to_string(totals.picturesFailed) +
                            " pictures are missing, the check found " +
                            std::to_string(totals.packageFindings) + " problems" + cause);
    return kExitIncomplete;
}

// After SIGINT or SIGTERM: the job stopped as by its stop button; says what the journal holds.
int stoppedBy(int signal, const ExportRun& arguments, std::size_t rowCount) {
    const std::size_t journalled =
        ExportJournal::read(journalPathOf(arguments.out)).valueOr({}).items.size();
    printError(arguments.command,
               "stopped: " + std::to_string(journalled) + " of " + std::to_string(rowCount) +
                   " items are in the journal; run the same command with --resume to continue");
    return StopSignals::exitStatusOf(signal);
}

// The exit status of a job that ended by itself, once a written package's lines are in the
// history: a package the history could not take is written but not followed (3).
ExportOutcome recordExport(const ExportRun& arguments, const JobTotals& totals,
                           LineCollector& exported, HistoryDatabase* history) {
    ExportOutcome outcome{exitCodeOf(arguments.command, totals, arguments.out)};
    if (!totals.package) {
        return outcome;
    }
    outcome.lines = exported.lines();
    if (history == nullptr) {
        return outcome;
    }
    if (const Status recorded = history->recordExport(arguments.out, secondsNow(), outcome.lines);
        !recorded) {
        printError(arguments.command, recorded.reason());
        outcome.exitStatus = outcome.exitStatus == kExitDone ? kExitIncomplete : outcome.exitStatus;
    }
    return outcome;
}

// One job over `items` into `package`, its settings from the settings file; waits for its end,
// or stops it at the first of `signals`. The lines of a package written go into the history.
ExportOutcome runJob(const ExportRun& arguments, ItemList& items, const ServiceSettings& service,
                     DataPackage& package, OperationLog& log, HistoryDatabase* history,
                     StopSignals& signals) {
    const TransferLimits limits = transferLimitsOf(service);
    CredentialList credentials;
    if (!loadCredentials(arguments, service, credentials)) {
        return {kExitFailed};
    }
    const std::optional<ExportOptions> read = readExportOptions(arguments);
    if (!read) {
        return {kExitFailed};
    }
    OptionsSnapshot options(*read);

    MarketplaceStagesFactory marketplace(service.gatewayEndpoint, package,
                                         gatewayPatienceOf(service));
    LineCollector exported;
    LineRecordingFactory recording(marketplace, exported);
    CountingStagesFactory stages(recording);
    CompletionWaiter waiter;
    ExportJob job({items, log, options, waiter, stages, package, credentials, limits});
    job.setSavePath(arguments.out);
    const Result<JobStart> started = job.start(arguments.mode);
    if (!started) {
        printError(arguments.command, started.reason());
        return {kExitFailed};
    }
    if (*started == JobStart::InterruptedExport) {
        printError(arguments.command,
                   "an earlier export of " + pathUtf8(arguments.out) +
                       " did not finish (its journal is " + pathUtf8(journalPathOf(arguments.out)) +
                       "): give --resume to continue it or --restart to start over");
        return {kExitUsage};
    }
    if (*started == JobStart::PackageComplete) {
        printError(arguments.command,
                   pathUtf8(arguments.out) +
                       " is complete: its export finished, so there is nothing to resume (give "
                       "--restart to export it again)");
        return {kExitDone};
    }
    signals.onStop([&waiter](int signal) { waiter.stopRequested(signal); });
    ProgressLine progress(static_cast<int>(items.size()));
    waiter.wait([&] { progress.show(stages.done()); });
    signals.onStop({});  // from here a signal ends the program at once
    if (waiter.signal() != 0) {
        job.stop();
    }
    progress.finish(stages.done());
    // A job that finished before the signal came has written its package: that is what to report.
    if (const std::optional<JobTotals> totals = waiter.totals()) {
        return recordExport(arguments, *totals, exported, history);
    }
    return {stoppedBy(waiter.signal(), arguments, items.size()), true, {}};
}

}  // namespace

bool loadCredentials(const ExportRun& run, const ServiceSettings& service,
                     CredentialList& credentials) {
    const TransferLimits limits = transferLimitsOf(service);
    const Status document = credentials.load(Transfers(limits), service.configBaseUrl);
    const CredentialStore credentialStore(run.credentialFile);
    const Result<std::vector<AppCredential>> stored = credentialStore.read();
    credentials.setStored(stored.valueOr({}));
    if (credentials.empty()) {
        printError(run.command, gbkToUtf8(systemText(Text::CredentialsMissing)) + " (" +
                                    document.reason() + "; " + pathUtf8(credentialStore.file()) +
                                    ": " + (stored ? std::string("none stored") : stored.reason()) +
                                    ")");
        return false;
    }
    return true;
}

std::optional<ExportOptions> readExportOptions(const ExportRun& run) {
    SettingsStore store(run.options);
    SettingsPage page;
    if (const Status loaded = store.load(page); !loaded) {
        printError(run.command, settingsUnreadable(run.options, loaded));
        return std::nullopt;
    }
    return store.exportOptions(page);
}

void printError(std::string_view command, const std::string& utf8) {
    std::fprintf(stderr, "tavelund-cli %.*s: %s\n", static_cast<int>(command.size()),
                 command.data(), utf8.c_str());
}

std::string settingsUnreadable(const std::filesystem::path& options, const Status& read) {
    return "the settings file " + pathUtf8(options) + " cannot be read: " + read.reason();
}

std::optional<HistoryDatabase> historyOrNone(std::string_view command,
                                             const std::filesystem::path& file) {
    Result<HistoryDatabase> history = HistoryDatabase::open(file);
    if (!history) {
        std::string said =
            gbkToUtf8(systemText(Text::HistoryNotRecorded, utf8ToGbk(history.reason())));
        // The log's line: its leading space and line end are not for the terminal.
        said.erase(0, said.find_first_not_of(' '));
        said.erase(said.find_last_not_of("\r\n") + 1);
        printError(command, said);
        return std::nullopt;
    }
    return std::move(*history);
}

ExportOutcome exportItems(const ExportRun& run, ItemList& items, HistoryDatabase* history,
                          StopSignals& signals) {
    CliLog log(std::cout);
    const Result<ServiceSettings> service =
        loadServiceSettings(IniFile(run.options), run.programDir);
    if (!service) {
        printError(run.command, settingsUnreadable(run.options, service.status()));
        return {};
    }
    DataPackage package(log, service->mallItemHost);
    return runJob(run, items, *service, package, log, history, signals);
}

}  // namespace tavelund::cli
