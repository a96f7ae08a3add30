// tavelund-cli export: one export job over a list file, the package written to --out.

#include <cstdio>

#include "cli/CommandLine.h"
#include "cli/ExportRun.h"
#include "cli/StopSignals.h"
#include "export/PackagePaths.h"
#include "lists/ItemListFile.h"
#include "settings/SettingsFile.h"
#include "text/Encoding.h"

namespace tavelund::cli {
namespace {

constexpr const char* kExportUsage =
    "usage: tavelund-cli export --list LIST.txt --out PACKAGE.csv [--options OPTIONS.ini]\n"
    "                           [--resume | --restart] [--history FILE]\n";

struct ExportArguments {
    std::filesystem::path list;
    ExportRun run;
    std::filesystem::path history;
};

// The switches, checked; fails, saying why, when they do not make a call.
Result<ExportArguments> parseExportArguments(const std::vector<std::string>& arguments,
                                             const std::filesystem::path& programDir) {
    const Result<Switches> switches =
        parseSwitches(arguments, {"list", "out"}, {"options", "history"}, {"resume", "restart"});
    if (!switches) {
        return Failure{switches.reason()};
    }
    if (switches->contains("resume") && switches->contains("restart")) {
        return Failure{"--resume and --restart exclude each other"};
    }
    const ProgramFolders folders = programFolders(programDir);
    ExportArguments parsed{switches->at("list"),
                           {"export", switches->at("out"), folders.settingsFile,
                            switches->contains("resume")    ? StartMode::Resume
                            : switches->contains("restart") ? StartMode::Restart
                                                            : StartMode::Fresh,
                            folders.credentialFile, programDir},
                           historyFileOf(*switches, programDir)};
    // As the desktop refuses it when a job starts: no package file can be made of it.
    if (const Status named = checkSavePath(parsed.run.out); !named) {
        return Failure{named.reason() + " (--out " + pathUtf8(parsed.run.out) + ")"};
    }
    if (switches->contains("options")) {
        parsed.run.options = switches->at("options");
        if (const Status usable = checkOptionsFile(parsed.run.options); !usable) {
            return Failure{usable.reason()};
        }
    }
    return parsed;
}

}  // namespace

int runExportCommand(const std::vector<std::string>& arguments,
                     const std::filesystem::path& programDir) {
    // First: every thread the command starts must leave the signals to their own thread.
    StopSignals signals;
    const Result<ExportArguments> parsed = parseExportArguments(arguments, programDir);
    if (!parsed) {
        printError("export", parsed.reason());
        std::fputs(kExportUsage, stderr);
        return kExitUsage;
    }
    ItemList items;
    if (const Status loaded = ItemListFile::loadInto(items, parsed->list); !loaded) {
        printError("export", loaded.reason());
        return kExitFailed;
    }
    if (items.size() == 0) {
        printError("export", "the list " + parsed->list.string() + " holds no items");
        return kExitFailed;
    }
    std::optional<HistoryDatabase> history = historyOrNone("export", parsed->history);
    return exportItems(parsed->run, items, history ? &*history : nullptr, signals).exitStatus;
}

}  // namespace tavelund::cli
