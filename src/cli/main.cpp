// tavelund-cli: the engine's jobs without a window. Standard output carries the operation log
// (UTF-8) and nothing else; usage and failures that are not log lines go to standard error.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Commands.h"

namespace {

struct Command {
    std::string_view name;
    int (*run)(const std::vector<std::string>&);
};

constexpr Command kCommands[] = {
    {"export", tavelund::cli::runExportCommand},
};

constexpr const char* kUsage =
    "usage: tavelund-cli export --list LIST.txt --out PACKAGE.csv [--options OPTIONS.ini]\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2) {
        const std::vector<std::string> arguments(argv + 2, argv + argc);
        for (const Command& command : kCommands) {
            if (command.name == argv[1]) {
                return command.run(arguments);
            }
        }
    }
    std::fputs(kUsage, stderr);
    return tavelund::cli::kExitUsage;
}
