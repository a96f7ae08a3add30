#pragma once
// What an export job asks of the place its package goes, and what it gets back.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ItemList.h"
#include "export/ExportJournal.h"
#include "text/Result.h"

namespace tavelund {

// What a job does with the journal an earlier export of the same package left (it was stopped,
// cut off, or lost items).
enum class StartMode {
    Fresh,    // none may be there: when one is, nothing starts and the front end asks
    Resume,   // carry on: keep the items it finished, do the others
    Restart,  // discard what it finished and start over
};

// What a package looks like as a job starts.
struct PackageStart {
    bool interrupted = false;  // a fresh start found an earlier export's journal; nothing began
    // A resume found no journal beside the package file: its export finished; nothing began.
    bool complete = false;
    std::vector<JournalItem> doneItems;  // a resumed job's finished items
};

// What the end of a job left beside its package file.
struct PackageSettlement {
    std::size_t findings = 0;  // what the check of the written package found
    std::size_t itemsWithFindings = 0;
    std::vector<std::string> findingLines{};  // each finding, then the summary (GBK)
    std::filesystem::path retryList;          // the list of the failed rows; empty when none
};

// Where a job puts its package: the folder for the pictures, made when the job starts, the
// journal of the items finished, and the package file, written once when the job ends normally.
class PackageWriter {
public:
    virtual ~PackageWriter() = default;
    // The package file's path, from which its folder, journal and retry list all come: set by
    // the job as it starts, once, before `prepare`.
    virtual void deriveFolder(const std::filesystem::path& savePath) = 0;
    // Makes the package folder (and the folders above it), makes sure the job can write what it
    // will (a job that cannot starts nothing), takes the package for this job alone (another job
    // writing it refuses the start), and begins the journal as `mode` says, for lines of `form`.
    virtual Result<PackageStart> prepare(StartMode mode, const PackageForm& form) = 0;
    // Records a finished item before it counts; on disk a sync later.
    virtual Status recordLine(const std::string& itemId, const std::string& line) = 0;
    // Once every item is recorded: the last sync done, how many of the items recorded since
    // `prepare` are on disk for certain.
    virtual JournalEnd endItems() = 0;
    // Writes the header of `packageVersion` and then `body` to `savePath`, and logs the result.
    virtual Status writeFile(const std::string& body, int packageVersion,
                             const std::filesystem::path& savePath) = 0;
    // After the package file is written: removes the pictures the job wrote that no line
    // names, checks the package, lists `failedRows` for a retry and keeps the journal for it,
    // or, when none failed, deletes the journal.
    // The job ends holding the package. Both let another job write it.
    virtual PackageSettlement settle(const std::vector<ItemListRow>& failedRows) = 0;
    // The job ends without settling (it was stopped, or its package file could not be written):
    // the journal is closed and kept for a resume.
    virtual void release() = 0;
};

}  // namespace tavelund
