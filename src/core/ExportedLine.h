#pragma once
// What one line of a package carried, as the shop history keeps it to tell later what changed
// in the item since it was exported. Texts are GBK; hashes are MD5 texts.

#include <string>

namespace tavelund {

struct ExportedLine {
    std::string itemId;
    std::string title;
    std::string price;
    std::string quantity;
    // "properties=price;" per SKU, in the order of the properties; empty without SKUs.
    std::string skuPrices;
    // "properties=quantity;" per SKU, likewise.
    std::string skuQuantities;
    std::string descriptionHash;  // of the description as the gateway gave it
    std::string picturesHash;     // of the main and property pictures' addresses, sorted
    // The name of the first main picture's file in the package folder (without ".tbi"), for a
    // report to show; the history does not keep it.
    std::string mainPicture{};
    friend bool operator==(const ExportedLine&, const ExportedLine&) = default;
};

// Told of every line a job puts into its package; called from the job's worker threads.
class ExportedLineSink {
public:
    virtual ~ExportedLineSink() = default;
    virtual void lineExported(ExportedLine line) = 0;
};

}  // namespace tavelund
