#pragma once
// "用EXCEL打开宝贝列表": the list as an Excel 97-2003 workbook, "temp.xls" in the run directory,
// for the desktop's associated program to open.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ItemList.h"
#include "text/Result.h"

namespace tavelund {

class SpreadsheetFile {
public:
    // The rows one sheet holds below its headings.
    static constexpr std::size_t kMaxRows = 65535;

    // "temp.xls" in `runDirectory`.
    static std::filesystem::path pathIn(const std::filesystem::path& runDirectory);

    // One sheet: row 1 the headings "宝贝名称", "宝贝价格", "宝贝地址"; then one row per list row
    // with title, price and address in columns A, B and C (the id is not written). Every cell is
    // text-formatted ("@") and holds its text as a string; a text longer than a cell holds (32767
    // characters) is cut there. The file is replaced in one piece; it fails when it cannot be
    // written or the list has more than kMaxRows rows.
    static Status save(const std::filesystem::path& path, const std::vector<ItemListRow>& rows);
};

}  // namespace tavelund
