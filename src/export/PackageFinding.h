#pragma once
// One thing the package check found, of a kind, and the summary of a check's findings by kind
// ("3 个宝贝的标题超过 60 字节"), as the command line prints it and the completion window shows it.

#include <cstddef>
#include <string>
#include <vector>

namespace tavelund {

// The kinds of the summary, in its order.
enum class FindingKind {
    Format,            // the header, a field count, bytes that are no GBK
    Pictures,          // a picture missing, empty or no picture; a description picture missing
    PictureTooLarge,   // a main or property picture over 500 KB
    PictureFormat,     // a main or property picture the tool does not take (WebP, BMP...)
    PropertyPictures,  // more than 24, or one not of the colour property
    Title,             // over 60 bytes
    Description,       // 5 characters or fewer, or 25,000 or more
    OuterId,           // the item's or a SKU's merchant code over 64 bytes
    Quantity,          // no whole number of 0 to 900,000,000, or not the SKUs' sum
    Texts,             // properties, SKU properties, alias or custom property texts too long
    Price,             // no number, negative, or outside the SKUs' prices
    DuplicateSku,      // two SKUs of one property combination
    DuplicateItem,     // an item id twice
    Freight,           // the buyer pays, with no express fee and no freight template
};

struct PackageFinding {
    std::size_t line = 0;  // of the file, from 1
    std::string what;      // GBK, one of the system's texts: the field and the limit
    FindingKind kind = FindingKind::Format;
    std::string itemId{};  // of the line's item; empty for the header or a line cut short
};

// "第 N 行（宝贝 ID）：what" (GBK, no line end); without the id where the line has none.
std::string findingLine(const PackageFinding& finding);

// One text per kind found (GBK, no line end), in the order of the kinds: how many items (lines)
// have findings of that kind.
std::vector<std::string> findingSummary(const std::vector<PackageFinding>& findings);

// How many items (lines) have any finding.
std::size_t itemsWithFindings(const std::vector<PackageFinding>& findings);

}  // namespace tavelund
