// tavelund-cli check: a package read back as the listing tool will take it. Every finding goes to
// standard output as "第 N 行：what" (UTF-8); exit 0 when there is none, 3 when there are, 1 when
// the file cannot be read as a package, 2 on a usage error.

#include <cstdio>
#include <iostream>

#include "cli/CommandLine.h"
#include "export/PackageCheck.h"
#include "text/Encoding.h"

namespace tavelund::cli {

int runCheckCommand(const std::vector<std::string>& arguments, const std::filesystem::path&) {
    // --history is taken as by every command, for scripts that give it to all; a check reads
    // only the package.
    const bool history = arguments.size() == 3 && arguments[0] == "--history";
    const std::size_t at = history ? 2 : 0;
    if (arguments.size() != at + 1 || arguments[at].starts_with("--")) {
        std::fputs("usage: tavelund-cli check [--history FILE] PACKAGE.csv\n", stderr);
        return kExitUsage;
    }
    const std::filesystem::path package = arguments[at];
    const Result<PackageCheck> check = checkPackage(package);
    if (!check) {
        std::fprintf(stderr, "tavelund-cli check: %s cannot be read: %s\n",
                     pathUtf8(package).c_str(), check.reason().c_str());
        return kExitFailed;
    }
    for (const PackageFinding& finding : check->findings) {
        std::cout << "第 " << finding.line << " 行：" << gbkToUtf8(finding.what) << '\n';
    }
    std::cout.flush();
    if (check->findings.empty()) {
        return kExitDone;
    }
    std::fprintf(stderr, "tavelund-cli check: %s (%d.x, %zu items): %zu problems found\n",
                 pathUtf8(package).c_str(), check->version, check->items, check->findings.size());
    return kExitIncomplete;
}

}  // namespace tavelund::cli
