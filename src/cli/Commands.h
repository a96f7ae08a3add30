#pragma once
// The commands of tavelund-cli. Each takes the arguments after its name and returns the exit
// code: 0 done, 1 failed, 2 usage error.

#include <string>
#include <vector>

namespace tavelund::cli {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// tavelund-cli export --list LIST.txt --out PACKAGE.csv [--options OPTIONS.ini]
int runExportCommand(const std::vector<std::string>& arguments);

}  // namespace tavelund::cli
