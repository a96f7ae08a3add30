#pragma once
// What the commands of tavelund-cli share: their exit statuses, the switches, the operation log
// on standard output, and the program's folder. A command gets the words after its name and
// returns the program's exit status.

#include <filesystem>
#include <map>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/FrontEnd.h"
#include "text/Result.h"

namespace tavelund::cli {

// 0 everything done; 1 nothing written; 2 a usage error; 3 a result was written but something
// was lost (the last line on standard error says what and how many).
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitIncomplete = 3;

// tavelund-cli collect --mode item|list|shop --url ADDRESS --out LIST.txt [--options OPTIONS.ini]
//                      [--history FILE]
int runCollectCommand(const std::vector<std::string>& arguments,
                      const std::filesystem::path& programDir);

// tavelund-cli export --list LIST.txt --out PACKAGE.csv [--options OPTIONS.ini]
//                     [--resume | --restart] [--history FILE]
int runExportCommand(const std::vector<std::string>& arguments,
                     const std::filesystem::path& programDir);

// tavelund-cli check [--history FILE] PACKAGE.csv [--fix]
int runCheckCommand(const std::vector<std::string>& arguments,
                    const std::filesystem::path& programDir);

// tavelund-cli sync --url SHOP --out PACKAGE.csv [--options OPTIONS.ini] [--recheck]
//                   [--report REPORT.html] [--history FILE]
int runSyncCommand(const std::vector<std::string>& arguments,
                   const std::filesystem::path& programDir);

// The switches of a command: "--name value" pairs and "--name" flags (whose value is empty),
// each name at most once, by name (without "--"). Fails, saying why, when an argument is not a
// known switch, a switch has no value or comes twice, or a required one is missing.
using Switches = std::map<std::string, std::string>;
Result<Switches> parseSwitches(const std::vector<std::string>& arguments,
                               const std::set<std::string>& required,
                               const std::set<std::string>& optional,
                               const std::set<std::string>& flags = {});

// The shop history's file: --history when given, otherwise where the program keeps it.
std::filesystem::path historyFileOf(const Switches& switches,
                                    const std::filesystem::path& programDir);

// That `options`, given with --options, is a settings file; fails, saying why, when it is not.
Status checkOptionsFile(const std::filesystem::path& options);

// The operation log of tavelund-cli: every line goes to an output stream in UTF-8, whole, with
// its closing CR LF written as the platform's line end; advice that names a button of the
// desktop's is given as the command line's.
class CliLog : public OperationLog {
public:
    explicit CliLog(std::ostream& out) : out_(out) {}
    void append(std::string line) override;

private:
    std::mutex mutex_;
    std::ostream& out_;
};

// The folder of the running executable (its settings live beside it); from `argv0` when the
// system cannot tell.
std::filesystem::path programDirectory(const char* argv0);

}  // namespace tavelund::cli
