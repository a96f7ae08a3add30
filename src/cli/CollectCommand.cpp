// tavelund-cli collect: "添加到列表" for one address, the crawl it starts run to its end, and the
// rows written as a list file. Exit 0 when every page was read and the rows were written, 3 when
// rows were written but pages failed, 1 when nothing was collected or the file could not be
// written, 2 on a usage error.

#include <iostream>
#include <map>
#include <optional>

#include "cli/Collecting.h"
#include "cli/CommandLine.h"
#include "cli/ExportRun.h"
#include "collect/ItemCollector.h"
#include "lists/ItemListFile.h"
#include "settings/IniFile.h"
#include "settings/SettingsFile.h"
#include "text/Encoding.h"

namespace tavelund::cli {
namespace {

constexpr std::string_view kCollectUsage =
    "usage: tavelund-cli collect --mode item|list|shop --url ADDRESS --out LIST.txt "
    "[--options OPTIONS.ini]\n"
    "                            [--history FILE]\n";

// One call's switches in the form the command uses. parseCollectArguments fills every field before
// it hands this out, the two optional files with their defaults, so the code after it tests for no
// missing switch.
struct CollectArguments {
    CollectionMode mode = CollectionMode::None;
    std::string url;  // UTF-8, as typed
    std::filesystem::path out;
    std::filesystem::path options;
    std::filesystem::path history;
};

// Matches the whole name, case included: "shop" gives Shop, while "Shop" or an empty name gives
// nothing, which the caller turns into a usage error.
std::optional<CollectionMode> modeNamed(std::string_view name) {
    static const std::map<std::string_view, CollectionMode> kModes = {
        {"item", CollectionMode::SingleItem},
        {"list", CollectionMode::List},
        {"shop", CollectionMode::Shop},
    };
    const auto found = kModes.find(name);
    return found == kModes.end() ? std::nullopt : std::optional(found->second);
}

// The switches, checked; fails, saying why, when they do not make a call.
Result<CollectArguments> parseCollectArguments(const std::vector<std::string>& arguments,
                                               const std::filesystem::path& programDir) {
    Result<Switches> values =
        parseSwitches(arguments, {"mode", "url", "out"}, {"options", "history"});
    if (!values) {
        return Failure{values.reason()};
    }
    CollectArguments parsed;
    const std::optional<CollectionMode> mode = modeNamed((*values)["mode"]);
    if (!mode) {
        return Failure{"--mode is item, list or shop"};
    }
    parsed.mode = *mode;
    parsed.url = (*values)["url"];
    parsed.out = (*values)["out"];
    parsed.history = historyFileOf(*values, programDir);
    // A file named with --options is checked here, so an unusable one ends as a usage error with
    // exit 2. The default settings file is taken unchecked; if it cannot be read, that shows later
    // in loadServiceSettings and ends with exit 1.
    if (values->contains("options")) {
        parsed.options = (*values)["options"];
        if (const Status usable = checkOptionsFile(parsed.options); !usable) {
            return Failure{usable.reason()};
        }
    } else {
        parsed.options = programFolders(programDir).settingsFile;
    }
    return parsed;
}

// The reverse of modeNamed, for the history entry. The default branch serves Shop: this command's
// modes come from modeNamed, which yields only the three named ones.
const char* modeName(CollectionMode mode) {
    switch (mode) {
        case CollectionMode::SingleItem:
            return "item";
        case CollectionMode::List:
            return "list";
        default:
            return "shop";
    }
}

}  // namespace

// Runs one crawl from start to end and returns its rows with the page counts. The list and the log
// are declared before the collector because locals are destroyed in reverse order, so both outlive
// it.
Collected collectAddress(CollectionMode mode, const std::string& url,
                         const ServiceSettings& services) {
    ItemList items;
    CliLog log(std::cout);
    const TransferLimits limits{.caFile = services.caFile, .connectTo = services.connectTo};
    ItemCollector collector(
        {items, log, services.marketplaceItemHost, services.mallItemHost, limits});
    collector.mode().selectCollectionMode(mode);
    collector.addToList(mode, utf8ToGbk(url));
    // Rows and progress are read only after this wait; taken earlier, they could describe a crawl
    // still under way.
    collector.waitUntilIdle();
    return {items.rows(), collector.crawlProgress()};
}

// Builds the history entry. The address is converted to GBK just as for the crawl, and one failed
// page is enough to make the completeness flag false. The time is that of this call, after the
// crawl.
CollectedShop collectedShopOf(CollectionMode mode, const std::string& url,
                              const Collected& collected) {
    return {historyAddressOf(mode, utf8ToGbk(url)), modeName(mode), collected.rows,
            collected.crawl.pagesFailed == 0, secondsNow()};
}

int runCollectCommand(const std::vector<std::string>& arguments,
                      const std::filesystem::path& programDir) {
    const Result<CollectArguments> parsed = parseCollectArguments(arguments, programDir);
    if (!parsed) {
        std::cerr << "tavelund-cli collect: " << parsed.reason() << "\n" << kCollectUsage;
        return kExitUsage;
    }
    const Result<ServiceSettings> services =
        loadServiceSettings(IniFile(parsed->options), programDir);
    if (!services) {
        std::cerr << "tavelund-cli collect: the settings file " << pathUtf8(parsed->options)
                  << " cannot be read: " << services.reason() << "\n";
        return kExitFailed;
    }
    // Opened before the crawl starts. When this is empty the collection still runs, and only the
    // recording below is skipped.
    std::optional<HistoryDatabase> history = historyOrNone("collect", parsed->history);
    const Collected collected = collectAddress(parsed->mode, parsed->url, *services);
    if (collected.rows.empty()) {
        // As "导出列表" does with an empty list: an earlier file of that name stays as it was.
        std::cerr << "tavelund-cli collect: no item was collected; " << parsed->out.string()
                  << " was not written\n";
        return kExitFailed;
    }
    // Saved before the history is written, so a list that could not be written leaves no entry
    // there.
    if (const Status saved = ItemListFile::save(parsed->out, collected.rows); !saved) {
        std::cerr << "tavelund-cli collect: " << saved.reason() << "\n";
        return kExitFailed;
    }
    // Without a history the default Status counts as success. A failed recording gives exit 3
    // rather than 1, since the list file already exists by then.
    if (const Status recorded = history ? history->recordCollection(
                                              collectedShopOf(parsed->mode, parsed->url, collected))
                                        : Status{};
        !recorded) {
        std::cerr << "tavelund-cli collect: " << recorded.reason() << "\n";
        return kExitIncomplete;
    }
    // Reached only with rows saved: 1 failed page of 12 gives exit 3 and a usable file, whereas 12
    // failed pages without a row have already ended above with exit 1.
    if (collected.crawl.pagesFailed > 0) {
        std::cerr << "tavelund-cli collect: " << collected.crawl.pagesFailed << " of "
                  << collected.crawl.pageCount << " pages could not be read; "
                  << parsed->out.string() << " holds " << collected.rows.size()
                  << " items and may lack some\n";
        return kExitIncomplete;
    }
    return kExitDone;
}

}  // namespace tavelund::cli
