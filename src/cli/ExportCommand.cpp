// tavelund-cli export: one export job over a list file, the package written to --out.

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
#include "cli/CommandLine.h"
#include "cli/StopSignals.h"
#include "export/DataPackage.h"
#include "export/ExportJob.h"
#include "export/MarketplaceStages.h"
#include "export/PackagePaths.h"
#include "lists/ItemListFile.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsStore.h"
#include "text/Encoding.h"
#include "text/SystemTexts.h"

namespace tavelund::cli {
namespace {

using Clock = std::chrono::steady_clock;

void printError(const std::string& utf8) {
    std::fprintf(stderr, "tavelund-cli export: %s\n", utf8.c_str());
}

std::string settingsUnreadable(const std::filesystem::path& options, const Status& read) {
    return "the settings file " + pathUtf8(options) + " cannot be read: " + read.reason();
}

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

constexpr const char* kUsage =
    "usage: tavelund-cli export --list LIST.txt --out PACKAGE.csv [--options OPTIONS.ini]\n"
    "                           [--resume | --restart]\n";

struct ExportArguments {
    std::filesystem::path list;
    std::filesystem::path out;
    std::filesystem::path options;
    StartMode mode = StartMode::Fresh;
    std::filesystem::path credentialFile;  // the pairs the user entered in the desktop program
};

// The switches, checked; fails, saying why, when they do not make a call.
Result<ExportArguments> parse(const std::vector<std::string>& arguments,
                              const std::filesystem::path& programDir) {
    const Result<Switches> switches =
        parseSwitches(arguments, {"list", "out"}, {"options"}, {"resume", "restart"});
    if (!switches) {
        return Failure{switches.reason()};
    }
    if (switches->contains("resume") && switches->contains("restart")) {
        return Failure{"--resume and --restart exclude each other"};
    }
    const ProgramFolders folders = programFolders(programDir);
    ExportArguments parsed{switches->at("list"), switches->at("out"), folders.settingsFile,
                           switches->contains("resume")    ? StartMode::Resume
                           : switches->contains("restart") ? StartMode::Restart
                                                           : StartMode::Fresh,
                           folders.credentialFile};
    // As the desktop refuses it when a job starts: no package file can be made of it.
    if (const Status named = checkSavePath(parsed.out); !named) {
        return Failure{named.reason() + " (--out " + pathUtf8(parsed.out) + ")"};
    }
    if (switches->contains("options")) {
        parsed.options = switches->at("options");
        if (const Status usable = checkOptionsFile(parsed.options); !usable) {
            return Failure{usable.reason()};
        }
    }
    return parsed;
}

// 0 when every item and picture made it into a clean package, 3 when the package was written but
// something was lost or found wrong (the last line on standard error says what, and why the
// first item that failed did), 1 when no package was written or it holds no item.
int exitCodeOf(const JobTotals& totals, const std::filesystem::path& out) {
    if (!totals.package) {
        printError("no package was written: " + pathUtf8(out) + ": " + totals.package.reason());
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
        printError("no item was exported: " + pathUtf8(out) + " holds the header alone; all " +
                   std::to_string(totals.failureCount) + " items failed" + retry + cause);
        return kExitFailed;
    }
    printError(pathUtf8(out) + " holds " + std::to_string(totals.successCount) + " items; " +
               std::to_string(totals.failureCount) + " of " + std::to_string(totals.rowCount) +
               " items failed" + retry + ", " + std::to_string(totals.picturesFailed) +
               " pictures are missing, the check found " + std::to_string(totals.packageFindings) +
               " problems" + cause);
    return kExitIncomplete;
}

// After SIGINT or SIGTERM: the job stopped as by its stop button; says what the journal holds.
int stoppedBy(int signal, const ExportArguments& arguments, std::size_t rowCount) {
    const std::size_t journalled =
        ExportJournal::read(journalPathOf(arguments.out)).valueOr({}).items.size();
    printError("stopped: " + std::to_string(journalled) + " of " + std::to_string(rowCount) +
               " items are in the journal; run the same command with --resume to continue");
    return StopSignals::exitStatusOf(signal);
}

// One job over the list into `package`, its settings from the settings file; waits for its end,
// or stops it at the first of `signals`.
int exportList(const ExportArguments& arguments, const ServiceSettings& service,
               DataPackage& package, OperationLog& log, StopSignals& signals) {
    ItemList items;
    if (const Status loaded = ItemListFile::loadInto(items, arguments.list); !loaded) {
        printError(loaded.reason());
        return kExitFailed;
    }
    if (items.size() == 0) {
        printError("the list " + arguments.list.string() + " holds no items");
        return kExitFailed;
    }
    const TransferLimits limits{.caFile = service.caFile,
                                .connectTo = service.connectTo,
                                .picturesAtOnce = service.picturesAtOnce,
                                .picturesInJob = service.picturesInJob};
    CredentialList credentials;
    const Status document = credentials.load(Transfers(limits), service.configBaseUrl);
    const CredentialStore credentialStore(arguments.credentialFile);
    const Result<std::vector<AppCredential>> stored = credentialStore.read();
    credentials.setStored(stored.valueOr({}));
    if (credentials.empty()) {
        printError(gbkToUtf8(systemText(Text::CredentialsMissing)) + " (" + document.reason() +
                   "; " + pathUtf8(credentialStore.file()) + ": " +
                   (stored ? std::string("none stored") : stored.reason()) + ")");
        return kExitFailed;
    }
    SettingsStore store(arguments.options);
    SettingsPage page;
    if (const Status loaded = store.load(page); !loaded) {
        printError(settingsUnreadable(arguments.options, loaded));
        return kExitFailed;
    }
    OptionsSnapshot options(store.exportOptions(page));

    MarketplaceStagesFactory marketplace(service.gatewayEndpoint, package,
                                         gatewayPatienceOf(service));
    CountingStagesFactory stages(marketplace);
    CompletionWaiter waiter;
    ExportJob job({items, log, options, waiter, stages, package, credentials, limits});
    job.setSavePath(arguments.out);
    const Result<JobStart> started = job.start(arguments.mode);
    if (!started) {
        printError(started.reason());
        return kExitFailed;
    }
    if (*started == JobStart::InterruptedExport) {
        printError("an earlier export of " + pathUtf8(arguments.out) +
                   " did not finish (its journal is " + pathUtf8(journalPathOf(arguments.out)) +
                   "): give --resume to continue it or --restart to start over");
        return kExitUsage;
    }
    if (*started == JobStart::PackageComplete) {
        printError(pathUtf8(arguments.out) +
                   " is complete: its export finished, so there is nothing to resume (give "
                   "--restart to export it again)");
        return kExitDone;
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
        return exitCodeOf(*totals, arguments.out);
    }
    return stoppedBy(waiter.signal(), arguments, items.size());
}

}  // namespace

int runExportCommand(const std::vector<std::string>& arguments,
                     const std::filesystem::path& programDir) {
    // First: every thread the command starts must leave the signals to their own thread.
    StopSignals signals;
    const Result<ExportArguments> parsed = parse(arguments, programDir);
    if (!parsed) {
        printError(parsed.reason());
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    CliLog log(std::cout);
    const Result<ServiceSettings> service =
        loadServiceSettings(IniFile(parsed->options), programDir);
    if (!service) {
        printError(settingsUnreadable(parsed->options, service.status()));
        return kExitFailed;
    }
    DataPackage package(log, service->mallItemHost);
    return exportList(*parsed, *service, package, log, signals);
}

}  // namespace tavelund::cli
