/*
 * Turns a command's words into a map of switches and settles the paths that commands derive from
 * them, such as the history file and the program's folder. Parsing and file checks hand failures
 * back as text and print nothing, so the caller chooses the message and exit status. The log
 * converts GBK lines to UTF-8 and serializes writes from concurrent threads.
 */
#include "cli/CommandLine.h"

#include <string_view>

#include "history/HistoryFile.h"
#include "text/Encoding.h"
#include "text/SystemErrors.h"

namespace tavelund::cli {
namespace {

// The desktop's advice for a busy gateway names its buttons; here the stop is Ctrl+C and the
// going on a resume.
constexpr std::string_view kButtonAdvice = "请点'暂停'按钮，停五分钟后点'继续'按钮接着处理";
constexpr std::string_view kCommandLineAdvice =
    "请按 Ctrl+C 停止，五分钟后给同一命令加上 --resume 接着处理";

}  // namespace

Result<Switches> parseSwitches(const std::vector<std::string>& arguments,
                               const std::set<std::string>& required,
                               const std::set<std::string>& optional,
                               const std::set<std::string>& flags) {
    Switches switches;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A word without "--" gets an empty name, which is refused as unknown unless a caller's
        // set contains it.
        const std::string name = argument.starts_with("--") ? argument.substr(2) : std::string();
        const bool flag = flags.contains(name);
        if (!required.contains(name) && !optional.contains(name) && !flag) {
            return Failure{"unknown argument: " + argument};
        }
        if (!flag && i + 1 >= arguments.size()) {
            return Failure{"no value for " + argument};
        }
        // For a switch with a value, ++i consumes the next word even if it starts with "--":
        // "--out --resume" stores "--resume" under "out". On a repeated name emplace keeps the
        // first value and reports false.
        if (!switches.emplace(name, flag ? std::string() : arguments[++i]).second) {
            return Failure{argument + " given twice"};
        }
    }
    for (const std::string& name : required) {
        if (!switches.contains(name)) {
            return Failure{"missing --" + name};
        }
    }
    return switches;
}

void CliLog::append(std::string line) {
    if (line.ends_with("\r\n")) {
        line.resize(line.size() - 2);
    }
    // Conversion comes before the search because the advice constants are UTF-8, and it needs no
    // lock since it touches only local data.
    std::string text = gbkToUtf8(line);
    if (const std::size_t at = text.find(kButtonAdvice); at != std::string::npos) {
        text.replace(at, kButtonAdvice.size(), kCommandLineAdvice);
    }
    std::lock_guard lock(mutex_);
    out_ << text << std::endl;
}

std::filesystem::path historyFileOf(const Switches& switches,
                                    const std::filesystem::path& programDir) {
    const auto given = switches.find("history");
    return given != switches.end() ? std::filesystem::path(given->second)
                                   : historyFilePath(programDir);
}

Status checkOptionsFile(const std::filesystem::path& options) {
    std::error_code error;
    if (std::filesystem::is_regular_file(options, error)) {
        return {};
    }
    // A directory leaves the error clear, so only a failed lookup adds a system reason.
    return Failure{"no options file " + options.string() +
                   (error ? " (" + systemErrorText(error) + ")" : std::string())};
}

std::filesystem::path programDirectory(const char* argv0) {
    std::error_code error;
    // Linux names the executable here; elsewhere the call fails and argv[0] stands in.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        return executable.parent_path();
    }
    return std::filesystem::absolute(argv0, error).parent_path();
}

}  // namespace tavelund::cli
