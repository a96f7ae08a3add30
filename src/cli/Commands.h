#pragma once
// The commands of tavelund-cli, one file each. A command gets the words after its name and
// returns the program's exit status: 0 done, 1 failed, 2 a usage error.

#include <filesystem>
#include <string>
#include <vector>

namespace tavelund::cli {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// tavelund-cli collect --mode item|list|shop --url ADDRESS --out LIST.txt [--options OPTIONS.ini]
int runCollectCommand(const std::vector<std::string>& arguments,
                      const std::filesystem::path& programDir);

// tavelund-cli export --list LIST.txt --out PACKAGE.csv [--options OPTIONS.ini]
int runExportCommand(const std::vector<std::string>& arguments,
                     const std::filesystem::path& programDir);

}  // namespace tavelund::cli
