// tavelund-cli sync: a shop copied before collected again and compared with the shop history;
// its new items exported into the package, every change written beside it.

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>

#include "cli/Collecting.h"
#include "cli/CommandLine.h"
#include "cli/ExportRun.h"
#include "cli/StopSignals.h"
#include "export/LineRecheck.h"
#include "export/MarketplaceStages.h"
#include "export/PackagePaths.h"
#include "history/ShopSync.h"
#include "history/SyncLock.h"
#include "history/SyncReport.h"
#include "settings/SettingsFile.h"
#include "text/Encoding.h"
#include "text/FileWriting.h"
#include "text/TimeText.h"

namespace tavelund::cli {
namespace {

// Printed after the reason when the arguments do not parse, and in no other case; failures past
// that point are told by their reason alone.
constexpr const char* kSyncUsage =
    "usage: tavelund-cli sync --url SHOP --out PACKAGE.csv [--options OPTIONS.ini] [--recheck]\n"
    "                         [--report REPORT.html] [--history FILE]\n";

// What a sync works from, complete before the shop is first read. `run` describes the export of
// the new items, and recheckInto copies it for the changed ones, so both use the same options and
// credentials.
struct SyncArguments {
    std::string url;  // UTF-8, as typed
    ExportRun run;
    std::filesystem::path history;
    std::filesystem::path report;  // empty: none
    bool recheck = false;
};

// Reads the switches, fills in the program's own files as defaults, then checks what can be
// checked before the shop is read. The first failure is returned and the later steps are not
// tried.
Result<SyncArguments> parseSyncArguments(const std::vector<std::string>& arguments,
                                         const std::filesystem::path& programDir) {
    const Result<Switches> switches =
        parseSwitches(arguments, {"url", "out"}, {"options", "report", "history"}, {"recheck"});
    if (!switches) {
        return Failure{switches.reason()};
    }
    const ProgramFolders folders = programFolders(programDir);
    // ExportRun is filled by position, so these values must keep the order of its fields. The
    // start mode is fixed here: sync has no switch for resuming.
    SyncArguments parsed{switches->at("url"),
                         {"sync", switches->at("out"), folders.settingsFile, StartMode::Fresh,
                          folders.credentialFile, programDir},
                         historyFileOf(*switches, programDir),
                         switches->contains("report") ? switches->at("report") : std::string(),
                         switches->contains("recheck")};
    // An --out that cannot be used is refused now, not after the whole shop has been collected.
    if (const Status named = checkSavePath(parsed.run.out); !named) {
        return Failure{named.reason() + " (--out " + pathUtf8(parsed.run.out) + ")"};
    }
    // Only a file named by the user is checked here; without --options, `run.options` keeps the
    // default settings file as set above.
    if (switches->contains("options")) {
        parsed.run.options = switches->at("options");
        if (const Status usable = checkOptionsFile(parsed.run.options); !usable) {
            return Failure{usable.reason()};
        }
    }
    return parsed;
}

// `<package without ".csv">.<suffix>.csv`: the files a sync writes beside its package.
std::filesystem::path besidePackage(const std::filesystem::path& out, const char* suffix) {
    // Only the last extension goes: shop.csv with `changes` gives shop.changes.csv, and a.b.csv
    // gives a.b.changes.csv. The folder stays the package's.
    std::filesystem::path path = out;
    path.replace_extension();
    path += std::string(".") + suffix + ".csv";
    return path;
}

// The first main picture of each line, read from the package folder.
void addThumbnails(const std::filesystem::path& package, const std::vector<ExportedLine>& lines,
                   std::map<std::string, std::string>& thumbnails) {
    // Keyed by item id, so a later call for the same item replaces its picture. A line without a
    // picture, or with one that cannot be read, is passed over: a missing thumbnail fails nothing.
    for (const ExportedLine& line : lines) {
        if (!line.mainPicture.empty()) {
            Result<std::string> bytes =
                readWholeFile(packageFolderOf(package) / gbkPath(line.mainPicture + ".tbi"));
            if (bytes) {
                thumbnails[line.itemId] = std::move(*bytes);
            }
        }
    }
}

// The items of `rows` exported before whose line would now differ from their last export; an
// item the gateway no longer gives is left out, saying so.
Result<Recheck> recheckWithGateway(const SyncArguments& arguments, const ServiceSettings& services,
                                   const std::vector<ItemListRow>& rows, HistoryDatabase& history) {
    // Options and credentials must both be there before any item is asked for. When the options
    // cannot be read, the credentials are not tried.
    const std::optional<ExportOptions> options = readExportOptions(arguments.run);
    CredentialList credentials;
    if (!options || !loadCredentials(arguments.run, services, credentials)) {
        return Failure{"the items exported before were not checked again"};
    }
    const OptionsSnapshot snapshot(*options);
    CliLog log(std::cout);
    LineRecheck recheck(services.gatewayEndpoint, credentials,
                        {.caFile = services.caFile, .connectTo = services.connectTo},
                        gatewayPatienceOf(services), snapshot, log);
    return recheckExported(
        history, rows, [&recheck](const std::string& itemId) { return recheck.recheck(itemId); },
        [](const std::string& itemId, const std::string& reason) {
            printError("sync", "item " + itemId + " was not checked again: " + reason);
        });
}

// What the sync found, on standard error.
void summarise(const SyncArguments& arguments, const std::vector<ShopChange>& changes,
               const std::filesystem::path& changesFile) {
    // With --recheck the counts cover the rechecked items too, since recheckInto has added their
    // changes to the same list by now.
    const ChangeCounts counts = countChanges(changes);
    printError("sync", std::to_string(counts.fresh) + " new, " + std::to_string(counts.gone) +
                           " gone, " + std::to_string(counts.back) + " back, " +
                           std::to_string(counts.price) + " price changes, " +
                           std::to_string(counts.changed) +
                           " changes of items exported before; every change is in " +
                           pathUtf8(changesFile) +
                           (arguments.report.empty() ? "" : " and " + pathUtf8(arguments.report)));
}

// Writes the changes beside the package and, when asked, the report; fails saying which.
Status writeChanges(const SyncArguments& arguments, const CollectedShop& fresh,
                    const std::vector<ShopChange>& changes,
                    const std::map<std::string, std::string>& thumbnails) {
    // Changes file first, then the report, then the summary. When the report fails, the changes
    // file is already in place; the summary waits until the files it names are written.
    const std::filesystem::path changesFile = besidePackage(arguments.run.out, "changes");
    if (const Status written = writeFileAtomically(changesFile, changesCsv(changes)); !written) {
        return written;
    }
    if (!arguments.report.empty()) {
        const std::string page =
            syncReportPage({fresh.address, dateTimeText(), fresh.rows.size()}, changes, thumbnails);
        if (const Status written = writeFileAtomically(arguments.report, page); !written) {
            return written;
        }
    }
    summarise(arguments, changes, changesFile);
    return {};
}

// --recheck: the changes of the items exported before join `comparison`, and their new lines
// go into PACKAGE.changed.csv; the exit status of that export (0 when nothing changed).
int recheckInto(const SyncArguments& arguments, const ServiceSettings& services,
                const std::vector<ItemListRow>& rows, HistoryDatabase& history,
                StopSignals& signals, ShopComparison& comparison,
                std::map<std::string, std::string>& thumbnails) {
    // New items are kept out of the recheck: their lines come from the export that has just run.
    const Result<Recheck> found =
        recheckWithGateway(arguments, services, rowsNotNew(rows, comparison), history);
    if (!found) {
        printError("sync", found.reason());
        return kExitFailed;
    }
    // Added before the early return below, so that a change that brings no line to export still
    // reaches the changes file and the report.
    comparison.changes.insert(comparison.changes.end(), found->changes.begin(),
                              found->changes.end());
    if (found->rows.empty()) {
        return kExitDone;
    }
    // The copy differs only in `out`, so the changed lines get a package of their own and the
    // package of new items is left alone.
    ExportRun changed = arguments.run;
    changed.out = besidePackage(arguments.run.out, "changed");
    ItemList items;
    items.replaceAll(found->rows);
    const ExportOutcome exported = exportItems(changed, items, &history, signals);
    addThumbnails(changed.out, exported.lines, thumbnails);
    return exported.exitStatus;
}

// Collects, compares, exports, rechecks, writes the changes and records the collection last. An
// early return therefore leaves the history without this collection, and the next sync compares
// with the one before it. The exit status starts from the crawl and is only raised by the exports.
int sync(const SyncArguments& arguments, const ServiceSettings& services, HistoryDatabase& history,
         StopSignals& signals) {
    const Collected collected = collectAddress(CollectionMode::Shop, arguments.url, services);
    const CollectedShop fresh = collectedShopOf(CollectionMode::Shop, arguments.url, collected);
    // An empty collection ends here, before it is compared or recorded, so that a shop that could
    // not be read is not taken for a shop without items.
    if (fresh.rows.empty()) {
        printError("sync", "no item was collected from " + arguments.url + "; the history and " +
                               pathUtf8(arguments.run.out) + " are left as they were");
        return kExitFailed;
    }
    Result<ShopComparison> compared = compareWithHistory(history, fresh);
    if (!compared) {
        printError("sync", compared.reason());
        return kExitFailed;
    }
    // A reference, not a copy: recheckInto adds its changes to this object and writeChanges reads
    // them from it.
    ShopComparison& comparison = *compared;
    // The std::max calls below rely on the order of the statuses, 0 for done and 3 for incomplete:
    // one lost page keeps the sync incomplete even when every export after it is complete.
    int status = collected.crawl.pagesFailed > 0 ? kExitIncomplete : kExitDone;
    std::map<std::string, std::string> thumbnails;
    // Without new items a package already at --out stays untouched. The recheck and the changes
    // file still follow, since an item gone or repriced is a change too.
    if (comparison.newRows.empty()) {
        printError("sync", "no new item: " + pathUtf8(arguments.run.out) + " was not written");
    } else {
        ItemList items;
        items.replaceAll(comparison.newRows);
        const ExportOutcome exported = exportItems(arguments.run, items, &history, signals);
        // The collection is recorded only once its new items are in a package, so a sync that
        // wrote none finds them new again.
        if (exported.stopped || exported.exitStatus == kExitFailed ||
            exported.exitStatus == kExitUsage) {
            return exported.exitStatus;
        }
        status = std::max(status, exported.exitStatus);
        addThumbnails(arguments.run.out, exported.lines, thumbnails);
    }
    if (arguments.recheck) {
        const int rechecked =
            recheckInto(arguments, services, fresh.rows, history, signals, comparison, thumbnails);
        // Only done and incomplete go on. The last test catches an export stopped by a signal,
        // whose status is 128 plus the signal's number: SIGINT is 2, which gives 130, well above
        // 3. The sync then ends with no changes file written and the collection not recorded.
        if (rechecked == kExitFailed || rechecked == kExitUsage || rechecked > kExitIncomplete) {
            return rechecked;
        }
        status = std::max(status, rechecked);
    }
    // Comes before the recording: had the history moved on first and this failed, the next sync
    // would no longer find these changes.
    if (const Status written = writeChanges(arguments, fresh, comparison.changes, thumbnails);
        !written) {
        printError("sync", written.reason());
        return kExitFailed;
    }
    // Incomplete rather than failed, because the changes file, and with new items their package,
    // have been written by now.
    if (const Status recorded = history.recordCollection(fresh); !recorded) {
        printError("sync", recorded.reason());
        return kExitIncomplete;
    }
    // The status has been incomplete since the crawl; this says why, after the summary, so that it
    // is the last line on standard error.
    if (collected.crawl.pagesFailed > 0) {
        printError("sync", std::to_string(collected.crawl.pagesFailed) + " of " +
                               std::to_string(collected.crawl.pageCount) +
                               " pages could not be read: no item is called gone this time");
    }
    return status;
}

}  // namespace

// The signals come first because their constructor must run before any other thread exists;
// declared first, they are also destroyed last, after the lock and the history. Neither this
// function nor sync sets onStop, and collectAddress is not given the signals, so Ctrl+C during the
// collection ends the program at once.
int runSyncCommand(const std::vector<std::string>& arguments,
                   const std::filesystem::path& programDir) {
    StopSignals signals;
    const Result<SyncArguments> parsed = parseSyncArguments(arguments, programDir);
    if (!parsed) {
        printError("sync", parsed.reason());
        std::fputs(kSyncUsage, stderr);
        return kExitUsage;
    }
    // Read from the file that parsing settled on, so --options decides the services as well as the
    // export options.
    const Result<ServiceSettings> services =
        loadServiceSettings(IniFile(parsed->run.options), programDir);
    if (!services) {
        printError("sync", settingsUnreadable(parsed->run.options, services.status()));
        return kExitFailed;
    }
    Result<HistoryDatabase> history = HistoryDatabase::open(parsed->history);
    if (!history) {
        printError("sync", history.reason());
        return kExitFailed;
    }
    // Taken by history file and shop address, so the history has to be open first. An empty
    // collection is passed just to get the address, formed by the same function that later makes
    // the recorded one. `lock` lives until sync has returned, so it spans the crawl, the exports
    // and the recording.
    const Result<SyncLock> lock = SyncLock::take(
        history->file(), collectedShopOf(CollectionMode::Shop, parsed->url, {}).address);
    if (!lock) {
        printError("sync", lock.reason());
        return kExitFailed;
    }
    return sync(*parsed, *services, *history, signals);
}

}  // namespace tavelund::cli
