#pragma once
// The journal of an export: a small file beside the package file naming, as the job goes, every
// picture file it is about to write and every item it finished, with the item's package line.
// After a stop, a crash or a power cut it tells the next job what is done and which files the
// interrupted job wrote. A finished item is synced to disk before it counts; a record that a
// crash cut short is ignored.

#include <sys/types.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "text/Result.h"

namespace tavelund {

struct JournalItem {
    std::string itemId;
    std::string line;  // the package line, with its line end

    friend bool operator==(const JournalItem&, const JournalItem&) = default;
};

struct JournalContents {
    int packageVersion = 0;
    std::vector<JournalItem> items;               // in the order they finished
    std::vector<std::filesystem::path> pictures;  // relative to the package folder
};

// "<package file>.journal", beside the package file.
std::filesystem::path journalPathOf(const std::filesystem::path& savePath);

class ExportJournal {
public:
    ExportJournal() = default;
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
    // A finished item; on disk when this returns.
    Status recordItem(const JournalItem& item);
    // Every picture recorded since `begin`, the carried ones first.
    std::vector<std::filesystem::path> pictures() const;

    // Closes the journal and keeps it, for a job that will continue the package.
    void close();
    // Closes the journal and deletes it: the package is whole.
    void discard();

private:
    Status append(const std::string& record);

    mutable std::mutex mutex_;
    int fd_ = -1;
    off_t size_ = 0;  // of the whole records written
    std::filesystem::path path_;
    std::vector<std::filesystem::path> pictures_;
};

}  // namespace tavelund
