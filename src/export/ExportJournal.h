#pragma once
// The journal of an export: a small file beside the package file naming, as the job goes, every
// picture file it is about to write and every item it finished, with the item's package line.
// After a stop, a crash or a power cut it tells the next job what is done and which files the
// interrupted job wrote. A finished item is written (safe from a crash of the program) before it
// counts, and synced to disk (safe from a power cut) by the journal's own thread right after, so
// that no worker waits for the disk; a record that a crash cut short is ignored.

#include <sys/types.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "text/Result.h"

namespace tavelund {

struct JournalItem {
    std::string itemId;
    std::string line;  // the package line, with its line end

    friend bool operator==(const JournalItem&, const JournalItem&) = default;
};

// What every line of one package shares, fixed when its export starts.
struct PackageForm {
    int version = 0;  // the listing tool's layout: 4 or 5
    // Where the package folder will be on the machine that imports it, as the description's
    // addresses name it (GBK, importFolderOf); empty: this machine.
    std::string importFolder{};

    friend bool operator==(const PackageForm&, const PackageForm&) = default;
};

struct JournalContents {
    PackageForm form;
    std::vector<JournalItem> items;               // in the order they finished
    std::vector<std::filesystem::path> pictures;  // relative to the package folder
};

// "<package file>.journal", beside the package file.
std::filesystem::path journalPathOf(const std::filesystem::path& savePath);

// What the journal holds for certain as its job ends.
struct JournalEnd {
    // Of the items recorded since `begin`, in their order, how many the syncs took to disk.
    std::size_t syncedItems = 0;
    // Failed with the first sync that failed: the items recorded after `syncedItems` may then be
    // missing from the journal on disk.
    Status syncStatus;
};

class ExportJournal {
public:
    // How the records reach the disk; a test puts a failing one here.
    using SyncFile = int (*)(int fd);

    explicit ExportJournal(SyncFile sync = ::fdatasync) : sync_(sync) {}
    ~ExportJournal();
    ExportJournal(const ExportJournal&) = delete;
    ExportJournal& operator=(const ExportJournal&) = delete;

    // The journal at `path`, up to its last whole record; fails when it cannot be read or is not
    // a journal.
    static Result<JournalContents> read(const std::filesystem::path& path);

    // Replaces the journal at `path`, in one piece, by one holding `contents` (what the job
    // carries on from) and keeps it open for the job's records.
    Status begin(const std::filesystem::path& path, const JournalContents& contents);
    // Before a picture file is written: the file is the job's, and no line may name it yet.
    Status recordPicture(const std::filesystem::path& relative);
    // A finished item: written when this returns, on disk a sync later (syncs come at most every
    // 50 ms, each covering all that came before it). Fails once a sync has.
    Status recordItem(const JournalItem& item);
    // Every picture recorded since `begin`, the carried ones first.
    std::vector<std::filesystem::path> pictures() const;

    // Syncs what was recorded and says which items are on disk; the journal stays open for
    // pictures, which are not synced.
    JournalEnd endItems();
    // Syncs what was recorded, closes the journal and keeps it, for a job that will continue
    // the package.
    void close();
    // Closes the journal and deletes it: the package is whole.
    void discard();

private:
    Status append(const std::string& record);
    // Syncs the journal whenever records were written since the last sync, until stopped; one
    // sync covers every record written before it.
    void syncRecords(std::stop_token stop);
    // The last sync done, the syncer ends.
    void stopSyncing();

    mutable std::mutex mutex_;
    std::condition_variable_any recorded_;
    bool unsynced_ = false;
    const SyncFile sync_;
    Status syncStatus_;              // failed with the first sync that failed
    std::size_t recordedItems_ = 0;  // since `begin`
    std::size_t syncedItems_ = 0;    // of those, taken to disk by the syncs before any failed
    std::jthread syncer_;
    int fd_ = -1;
    off_t size_ = 0;  // of the whole records written
    std::filesystem::path path_;
    std::vector<std::filesystem::path> pictures_;
};

}  // namespace tavelund
