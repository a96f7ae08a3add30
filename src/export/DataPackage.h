#pragma once
// The data package for Taobao Assistant 4.x or 5.x: the package file (GBK CSV, a header block and
// one line per item) at the save path, and beside it the package folder named after the file's
// base name, which holds the picture files.

#include <filesystem>
#include <mutex>
#include <string>

#include "core/FrontEnd.h"
#include "export/ExportJob.h"
#include "export/ItemRecord.h"
#include "export/PictureFiles.h"

namespace tavelund {

class DataPackage : public PackageWriter {
public:
    // `mallItemHost` names the item pages in the 4.x line's link column.
    DataPackage(OperationLog& log, std::string mallItemHost)
        : log_(log), mallItemHost_(std::move(mallItemHost)) {}

    // From a save path: `saveDirectory`, the folder the path names the file in, and
    // `packageBaseName`, the file's name up to its first "." (empty when it holds none). Paths
    // are the platform's, exactly as the user gave them: nothing in them is converted.
    void deriveFolder(const std::filesystem::path& savePath);
    std::filesystem::path saveDirectory() const;
    std::filesystem::path::string_type packageBaseName() const;
    // `saveDirectory` / `packageBaseName`.
    std::filesystem::path packageFolder() const;

    // Creates the package folder (its parent must exist) and makes sure that it and the save
    // directory take files; says which folder will not and why. Starts the job's set of picture
    // names afresh.
    Status prepare() override;
    PictureNames& pictureNames() { return pictureNames_; }

    // The item's line for `packageVersion` (46 fields for 4, 47 for 5, then CRLF), quoted as CSV
    // whatever the texts hold, so that a CSV reader always finds 46 or 47 fields: a quote inside
    // a quoted value is doubled (the description carries its quotes doubled already); a value the
    // layout writes without quotes is quoted after all when it holds a comma, a quote or a line
    // break; a lead byte without its second byte becomes "?" (markBrokenCharacters).
    std::string buildLine(const ItemRecord& record, const std::string& itemId,
                          int packageVersion) const;

    // The header block of `packageVersion` and then the body, written in one piece to
    // `savePath`; logs " 文件写成功！", or " 文件写失败：" and the reason.
    Status writeFile(const std::string& body, int packageVersion,
                     const std::filesystem::path& savePath) override;

    // The header block of `packageVersion`, each line ending in CRLF.
    static std::string header(int packageVersion);

private:
    OperationLog& log_;
    const std::string mallItemHost_;
    PictureNames pictureNames_;

    mutable std::mutex mutex_;  // the folder is set on the front end's thread, read by workers
    std::filesystem::path savePath_;
};

}  // namespace tavelund
