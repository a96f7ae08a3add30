// tavelund-cli: the engine's jobs without a window. Standard output carries the operation log's
// lines in UTF-8 and nothing else; errors and usage go to standard error.

#include <iostream>
#include <string_view>

#include "cli/CommandLine.h"
#include "text/Encoding.h"

namespace {

// One job of the program. `run` gets the arguments after the command's name and the folder of the
// executable; what it returns becomes the exit status of the process.
struct Command {
    std::string_view name;
    int (*run)(const std::vector<std::string>&, const std::filesystem::path&);
};

// Searched from the top for an exact match, case included. A new command needs a row here and its
// text in kHelp, which is kept by hand.
constexpr Command kCommands[] = {
    {"collect", tavelund::cli::runCollectCommand},
    {"export", tavelund::cli::runExportCommand},
    {"check", tavelund::cli::runCheckCommand},
    {"sync", tavelund::cli::runSyncCommand},
};

// Serves as the help and as the answer to a usage error; main picks the stream. The statuses 130
// and 143 are 128 plus the signal's number, 2 for SIGINT and 15 for SIGTERM, as
// StopSignals::exitStatusOf computes them.
constexpr std::string_view kHelp =
    "usage: tavelund-cli collect --mode item|list|shop --url ADDRESS --out LIST.txt "
    "[--options OPTIONS.ini]\n"
    "       tavelund-cli export --list LIST.txt --out PACKAGE.csv [--options OPTIONS.ini]\n"
    "                           [--resume | --restart]\n"
    "       tavelund-cli sync --url SHOP --out PACKAGE.csv [--options OPTIONS.ini]\n"
    "                         [--recheck] [--report REPORT.html]\n"
    "       tavelund-cli check PACKAGE.csv [--fix]\n"
    "Every command takes --history FILE: the shop history to use instead of the program's.\n"
    "\n"
    "An export that was stopped, cut off or lost items leaves a journal beside the package:\n"
    "--resume continues it, downloading only what is not done; --restart starts over. Items that\n"
    "failed are listed in PACKAGE.csv.retry.txt for such a resume. check reports, line by line,\n"
    "what the listing tool would refuse or import wrongly, then a summary by kind; --fix first\n"
    "cuts titles over 60 bytes and writes pictures over 500 KB or in another format than JPEG,\n"
    "PNG or GIF anew as JPEG, and lists what it changed.\n"
    "\n"
    "sync collects a shop copied before again and compares it with the shop history: its new\n"
    "items are exported into PACKAGE.csv (exit statuses as for export), and every item new,\n"
    "gone, back or repriced is a row of PACKAGE.changes.csv (UTF-8); --report writes the same as\n"
    "a page for a browser. --recheck also asks the gateway again for the items exported before:\n"
    "what changed since their last export joins the changes, their new lines go into\n"
    "PACKAGE.changed.csv.\n"
    "\n"
    "Standard output carries the operation log in UTF-8; errors and the last word go to standard\n"
    "error. Exit status:\n"
    "  0  everything done: every page read (collect), every item and picture in a clean package\n"
    "     (export), nothing found (check)\n"
    "  3  a result was written but something was lost; the last line on standard error says\n"
    "     what and how many\n"
    "  1  nothing was written (nothing collected, no package or one without items, no credential,\n"
    "     an unreadable list, an unwritable package folder, or another export writing the same\n"
    "     package now), or the package to check cannot be read\n"
    "  2  a usage error\n"
    "  130, 143  the export was stopped by Ctrl+C (SIGINT) or SIGTERM: what is done stays in\n"
    "     the journal, and --resume continues it; a second Ctrl+C ends the program at once\n";

}  // namespace

int main(int argc, char** argv) {
    // Comes before everything else, even --help, because the commands and their log depend on
    // converting between GBK and UTF-8.
    if (const tavelund::Status encodings = tavelund::checkEncodings(); !encodings) {
        std::cerr << "tavelund-cli: " << encodings.reason() << "\n";
        return tavelund::cli::kExitFailed;
    }
    if (argc >= 2) {
        for (const Command& command : kCommands) {
            if (command.name == argv[1]) {
                // Skips the program and the command: `check P.csv --fix` has argc 4 and passes two
                // arguments. For a command alone the range is empty, and the command has to deal
                // with what is missing.
                return command.run(std::vector<std::string>(argv + 2, argv + argc),
                                   tavelund::cli::programDirectory(argv[0]));
            }
        }
    }
    // Counts as help only when it is the sole argument: `sync --help` has already gone to sync,
    // and `--help sync` is a usage error.
    const bool help =
        argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h");
    (help ? std::cout : std::cerr) << kHelp;
    // The same text is a success when asked for, and a usage error after a missing or unknown
    // command.
    return help ? tavelund::cli::kExitDone : tavelund::cli::kExitUsage;
}
