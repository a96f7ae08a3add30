/*
 * Turns a check's findings into text: a line for one finding, or a summary with one text per kind
 * and the number of distinct lines it touches. A finding's kind is used as an index into the
 * summary table, so the table and the enum must keep the same order.
 */
#include "export/PackageFinding.h"

#include <array>
#include <set>

#include "text/SystemTexts.h"

namespace tavelund {
namespace {

constexpr std::array kSummaries{
    Text::SummaryFormat,
    Text::SummaryPictures,
    Text::SummaryPictureTooLarge,
    Text::SummaryPictureFormat,
    Text::SummaryPropertyPictures,
    Text::SummaryTitle,
    Text::SummaryDescription,
    Text::SummaryOuterId,
    Text::SummaryQuantity,
    Text::SummaryTexts,
    Text::SummaryPrice,
    Text::SummaryDuplicateSku,
    Text::SummaryDuplicateItem,
    Text::SummaryFreight,
};
// Compares sizes by way of Freight, which must therefore stay the last kind; two entries swapped
// in the table would pass unnoticed.
static_assert(kSummaries.size() == static_cast<std::size_t>(FindingKind::Freight) + 1,
              "one summary per kind");

}  // namespace

std::string findingLine(const PackageFinding& finding) {
    return finding.itemId.empty() ? systemText(Text::CheckFindingLine, finding.line, finding.what)
                                  : systemText(Text::CheckFindingLineOfItem, finding.line,
                                               finding.itemId, finding.what);
}

std::vector<std::string> findingSummary(const std::vector<PackageFinding>& findings) {
    std::array<std::set<std::size_t>, kSummaries.size()> lines;
    for (const PackageFinding& finding : findings) {
        lines[static_cast<std::size_t>(finding.kind)].insert(finding.line);
    }
    std::vector<std::string> summary;
    for (std::size_t kind = 0; kind < kSummaries.size(); ++kind) {
        if (!lines[kind].empty()) {
            summary.push_back(systemText(kSummaries[kind], lines[kind].size()));
        }
    }
    return summary;
}

// Counts distinct lines across the kinds, so a line with a title and a price finding adds one here
// but one to each of two summary texts.
std::size_t itemsWithFindings(const std::vector<PackageFinding>& findings) {
    std::set<std::size_t> lines;
    for (const PackageFinding& finding : findings) {
        lines.insert(finding.line);
    }
    return lines.size();
}

}  // namespace tavelund
