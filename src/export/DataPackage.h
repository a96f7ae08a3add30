#pragma once
// The data package for Taobao Assistant 4.x or 5.x on disk: the package file (GBK CSV, a header
// block and one line per item, as export/PackageLayout.h lays them out) at the save path, beside it
// the package folder named after the file's base name, which holds the picture files, and the
// journal, the sweep and the retry list of the job that writes it.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "core/FrontEnd.h"
#include "export/ExportJournal.h"
#include "export/ItemRecord.h"
#include "export/PackageLock.h"
#include "export/PackagePaths.h"
#include "export/PackageWriter.h"
#include "export/PictureFiles.h"
#include "export/PictureWriter.h"

namespace tavelund {

class DataPackage : public PackageWriter {
public:
    // `mallItemHost` names the item pages in the 4.x line's link column.
    DataPackage(OperationLog& log, std::string mallItemHost)
        : log_(log), mallItemHost_(std::move(mallItemHost)) {}

    // From a save path: `saveDirectory`, the folder the path names the file in, and
    // `packageBaseName`, the file's name up to its first "." (empty when it holds none). Paths
    // are the platform's, exactly as the user gave them: nothing in them is converted.
    void deriveFolder(const std::filesystem::path& savePath) override;
    std::filesystem::path saveDirectory() const;
    std::filesystem::path::string_type packageBaseName() const;
    // `saveDirectory` / `packageBaseName`.
    std::filesystem::path packageFolder() const;

    // Creates the package folder (and the save directory when it is missing) and makes sure that it
    // and the save directory take files; says which folder will not and why. Takes the package's
    // lock before the journal is touched, and keeps it until the job settles or releases. Starts
    // the job's set of picture names afresh and the journal as `mode` says: a fresh start keeps
    // away from an earlier export's journal, a restart keeps only its pictures (for the sweep at
    // the end), a resume all of it.
    Result<PackageStart> prepare(StartMode mode, const PackageForm& form) override;
    Status recordLine(const std::string& itemId, const std::string& line) override;
    JournalEnd endItems() override { return journal_.endItems(); }
    PackageSettlement settle(const std::vector<ItemListRow>& failedRows) override;
    void release() override;
    PictureNames& pictureNames() { return pictureNames_; }

    // Writes a picture file of the package folder, recorded in the journal first, on the
    // package's writing thread (or its waiter's); the handle tells how it went. A `Listed` picture
    // (a main or property picture, which the listing tool uploads) is first made to fit the tool
    // (image/PictureFit.h), with a log line when it is written anew; one that cannot be decoded
    // is not written and fails.
    enum class PictureUse { AsDownloaded, Listed };
    PictureWriter::Written storePicture(const std::filesystem::path& file, std::string bytes,
                                        PictureUse use = PictureUse::AsDownloaded);

    // "<package file>.retry.txt": the rows of the items that failed, in the list file format.
    std::filesystem::path retryListPath() const;

    // The item's line for `packageVersion` (packageLine), its link naming this package's item
    // pages.
    std::string buildLine(const ItemRecord& record, const std::string& itemId,
                          int packageVersion) const;

    // The header block of `packageVersion` and then the body, written in one piece to
    // `savePath`; logs " 文件写成功！", or " 文件写失败：" and the reason.
    Status writeFile(const std::string& body, int packageVersion,
                     const std::filesystem::path& savePath) override;

private:
    // The package folder made; it and the save directory take files. Says which does not and why.
    Status prepareFolders() const;
    // What a resumed job carries on from: the journal's finished items and pictures. Fails
    // when the journal's lines are of another form than `form`: one package holds one form.
    Result<JournalContents> resumedJournal(const std::filesystem::path& journalPath,
                                           const PackageForm& form) const;
    // What a fresh job or a restart starts from: no finished item, and the pictures that are
    // its to sweep. Called with `mutex_` held.
    JournalContents freshJournal(const std::filesystem::path& journalPath,
                                 const PackageForm& form) const;
    // Deletes the pictures the journal recorded that the package file names nowhere: those of
    // items that failed or were cut off.
    void removeUnnamedPictures(const std::vector<std::string>& named);
    void writeRetryList(const std::vector<ItemListRow>& failedRows, PackageSettlement& settled);

    OperationLog& log_;
    const std::string mallItemHost_;
    PictureNames pictureNames_;
    ExportJournal journal_;

    mutable std::mutex mutex_;  // the folder is set on the front end's thread, read by workers
    std::filesystem::path savePath_;
    std::optional<PackageLock> lock_;  // from prepare to settle or release
    // Last, so that it ends first: its writes use the journal and the folder.
    PictureWriter pictureWriter_;
};

}  // namespace tavelund
