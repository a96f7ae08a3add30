#pragma once
// The list file of "导出列表" and "导入列表": one GBK line per row, the fields title, id, price and
// address joined by "||", each line ending in CRLF.

#include <filesystem>
#include <string>
#include <vector>

#include "core/ItemList.h"
#include "text/Result.h"

namespace tavelund {

class ItemListFile {
public:
    // Writes the rows in list order, fields as they stand, with no escaping; leading spaces of the
    // very first title are dropped. The file is replaced in one piece; when it cannot be
    // written, an earlier file of that name stays as it was.
    static Status save(const std::filesystem::path& path, const std::vector<ItemListRow>& rows);

    // The rows of the file: each line ("\r\n" or a bare "\n" ends it) that splits at "||" into
    // exactly four pieces, after an empty last piece is dropped; other lines are skipped.
    static Result<std::vector<ItemListRow>> load(const std::filesystem::path& path);

    // Replaces the whole list by the file's rows. When the file cannot be read the list stays as
    // it was.
    static Status loadInto(ItemList& list, const std::filesystem::path& path);
};

}  // namespace tavelund
