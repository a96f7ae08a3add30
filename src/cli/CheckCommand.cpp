// tavelund-cli check: a package read back as the listing tool will take it. Every finding goes to
// standard output as "第 N 行（宝贝 ID）：what" (UTF-8; without the id where a line has none), then
// the summary by kind as "汇总：..."; exit 0 when there is none, 3 when there are, 1 when the file
// cannot be read as a package, 2 on a usage error. With --fix the package is first made to fit
// as an export would make it (titles cut, pictures written anew), each change told on its line.

#include <cstdio>
#include <iostream>

#include "cli/CommandLine.h"
#include "export/PackageCheck.h"
#include "export/PackageFix.h"
#include "export/PictureFiles.h"
#include "text/Encoding.h"

namespace tavelund::cli {
namespace {

// A change told as a finding is: on its line, with its item.
std::string changeLine(const PackageChange& change, const std::string& what) {
    return gbkToUtf8(findingLine({change.line, {}, FindingKind::Format, change.itemId})) + what;
}

// A system line without its leading space and its line end.
std::string bare(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    return line.starts_with(' ') ? line.substr(1) : line;
}

std::string changeText(const PackageChange& change) {
    switch (change.kind) {
        case PackageChange::Kind::TitleCut:
            return "标题已截去“" + gbkToUtf8(change.subject) + "”";
        case PackageChange::Kind::PictureFitted:
            return bare(gbkToUtf8(fittedPictureLine(change.subject, change.picture)));
        case PackageChange::Kind::PictureUnfit:
            return "图片 " + gbkToUtf8(change.subject) + " 无法重新编码：" + change.reason;
    }
    return {};
}

int fix(const std::filesystem::path& package) {
    const Result<PackageFix> fixed = fixPackage(package);
    if (!fixed) {
        std::fprintf(stderr, "tavelund-cli check: %s cannot be fixed: %s\n",
                     pathUtf8(package).c_str(), fixed.reason().c_str());
        return kExitFailed;
    }
    for (const PackageChange& change : fixed->changes) {
        std::cout << changeLine(change, changeText(change)) << '\n';
    }
    std::cout.flush();
    return kExitDone;
}

}  // namespace

int runCheckCommand(const std::vector<std::string>& arguments, const std::filesystem::path&) {
    // --history is taken as by every command, for scripts that give it to all; a check reads
    // only the package.
    const std::size_t at = arguments.size() >= 2 && arguments[0] == "--history" ? 2 : 0;
    const std::size_t left = arguments.size() - at;
    const bool fixing = left == 2 && arguments[at + 1] == "--fix";
    if ((left != 1 && !fixing) || arguments[at].starts_with("--")) {
        std::fputs("usage: tavelund-cli check [--history FILE] PACKAGE.csv [--fix]\n", stderr);
        return kExitUsage;
    }
    const std::filesystem::path package = arguments[at];
    if (fixing) {
        if (const int fixed = fix(package); fixed != kExitDone) {
            return fixed;
        }
    }
    const Result<PackageCheck> check = checkPackage(package);
    if (!check) {
        std::fprintf(stderr, "tavelund-cli check: %s cannot be read: %s\n",
                     pathUtf8(package).c_str(), check.reason().c_str());
        return kExitFailed;
    }
    for (const PackageFinding& finding : check->findings) {
        std::cout << gbkToUtf8(findingLine(finding)) << '\n';
    }
    for (const std::string& kind : findingSummary(check->findings)) {
        std::cout << "汇总：" << gbkToUtf8(kind) << '\n';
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
