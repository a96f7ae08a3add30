#pragma once
// An export job as tavelund-cli runs it, for export and sync alike.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "api/CredentialList.h"
#include "cli/CommandLine.h"
#include "cli/StopSignals.h"
#include "core/ItemList.h"
#include "export/PackageWriter.h"
#include "history/HistoryDatabase.h"
#include "settings/SettingsFile.h"

namespace tavelund::cli {

struct ExportRun {
    std::string command;  // "export" or "sync", named in every message
    std::filesystem::path out;
    std::filesystem::path options;
    StartMode mode = StartMode::Fresh;
    std::filesystem::path credentialFile;  // the pairs the user entered in the desktop program
    std::filesystem::path programDir;
};

// "tavelund-cli <command>: <utf8>" on standard error.
void printError(std::string_view command, const std::string& utf8);
std::string settingsUnreadable(const std::filesystem::path& options, const Status& read);

// The application credentials: the credential document's, then the user's own; false, having
// said why on standard error, when there is none.
bool loadCredentials(const ExportRun& run, const ServiceSettings& service,
                     CredentialList& credentials);

// The export's settings of `run.options`; none, having said why on standard error, when the file
// cannot be read.
std::optional<ExportOptions> readExportOptions(const ExportRun& run);

struct ExportOutcome {
    int exitStatus = kExitFailed;       // as tavelund-cli export's (0, 3, 1, 2, or the signal's)
    bool stopped = false;               // by a signal
    std::vector<ExportedLine> lines{};  // of a package written
};

// One export job over `items` into `run.out`, with the settings of `run.options`: waits for its
// end, or stops it at the first of `signals`, and records the lines of a written package in
// `history` (none: nowhere).
ExportOutcome exportItems(const ExportRun& run, ItemList& items, HistoryDatabase* history,
                          StopSignals& signals);

// The shop history at `file` for a command that goes on without it: none, having said once on
// standard error that it is not recorded and why, when it cannot be opened. A seller's package
// is never lost to the history.
std::optional<HistoryDatabase> historyOrNone(std::string_view command,
                                             const std::filesystem::path& file);

}  // namespace tavelund::cli
