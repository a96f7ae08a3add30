// tavelund-cli: the engine's jobs without a window. Standard output carries the operation log's
// lines in UTF-8 and nothing else; errors and usage go to standard error.

#include <iostream>
#include <string_view>

#include "cli/CommandLine.h"

namespace {

struct Command {
    std::string_view name;
    int (*run)(const std::vector<std::string>&, const std::filesystem::path&);
};

constexpr Command kCommands[] = {
    {"collect", tavelund::cli::runCollectCommand},
    {"export", tavelund::cli::runExportCommand},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2) {
        for (const Command& command : kCommands) {
            if (command.name == argv[1]) {
                return command.run(std::vector<std::string>(argv + 2, argv + argc),
                                   tavelund::cli::programDirectory(argv[0]));
            }
        }
    }
    std::cerr << "usage: tavelund-cli collect --mode item|list|shop --url ADDRESS --out LIST.txt "
                 "[--options OPTIONS.ini]\n"
                 "       tavelund-cli export --list LIST.txt --out PACKAGE.csv "
                 "[--options OPTIONS.ini]\n";
    return tavelund::cli::kExitUsage;
}
