#pragma once
// The columns of a data package for Taobao Assistant 4.x or 5.x, one table per version: each
// column's name, its caption in the header, where its value comes from and how it is quoted. The
// header, every item's line and the positions the package check reads all come from the table.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "export/ItemRecord.h"

namespace tavelund {

// What one line is made from.
struct LineSource {
    const ItemRecord& record;
    std::string_view itemId;
    std::string_view mallItemHost;  // names the item pages in the 4.x line's link column
};

// Every field is written as whole GBK characters (a character cut short becomes "?"), so no
// reader can take a quote or a comma for the second byte of one.
enum class Quoting {
    // Numbers and codes as the gateway sends them: written bare, or quoted after all when the
    // value holds a comma, a quote or a line break, as CSV does, so that it stays one field.
    Plain,
    // Between quotes, its own quotes doubled.
    Quoted,
    // Between quotes as it is: the description arrives with its quotes doubled by its own stage.
    QuotedAsIs,
};

// A column's value: a fixed text, a field of the record, or made from the whole source.
using ColumnValue =
    std::variant<std::string_view, std::string ItemRecord::*, std::string (*)(const LineSource&)>;

struct PackageColumn {
    std::string_view name;     // the 5.x header's name; for a 4.x column, the 5.x one's or ours
    std::string_view caption;  // UTF-8; the header holds it in GBK
    ColumnValue value;
    Quoting quoting;
};

// Where a line holds what a reader of the package looks at.
struct ColumnPositions {
    std::size_t fields;  // in every line
    std::size_t price;
    std::size_t num;
    std::size_t desc;
    std::size_t picture;
    std::size_t skuProps;
    std::size_t itemId;  // the plain number
    std::size_t title;
    std::size_t props;
    std::size_t inputStr;
    std::size_t outerId;
    std::size_t propertyAlias;
    std::size_t freightPayer;
    std::size_t expressFee;
    std::size_t postageId;
};

struct PackageLayout {
    int version;
    std::span<const PackageColumn> columns;
    // 5.x: the header starts with "version 1.00" and a line of the columns' names.
    bool headerNamesColumns;
    ColumnPositions positions;
};

// The layout of `packageVersion`: 4.x for 4, 5.x for any other.
const PackageLayout& packageLayout(int packageVersion);

// The header block of `packageVersion`, each line ending in CRLF, in GBK.
const std::string& packageHeader(int packageVersion);

// The item's line (the layout's fields, then CRLF), quoted as CSV whatever the texts hold, so
// that a CSV reader always finds the layout's number of fields.
std::string packageLine(const PackageLayout& layout, const LineSource& source);

// An item's line of fields read back from a package (PackageReader.h), written again as the
// layout quotes its columns: a line the export wrote comes out as it was.
std::string packageLineOfFields(const PackageLayout& layout,
                                const std::vector<std::string>& fields);

}  // namespace tavelund
