#include "export/ExportJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <optional>
#include <string_view>

#include "text/FileWriting.h"
#include "text/SystemErrors.h"

namespace tavelund {
namespace {

// The first line names the format and the layout of the lines recorded. Every record is a line
// of its kind and lengths, then that many bytes and a line end; a record without its closing
// line end was cut short. The import folder, when there is one, is the first record.
constexpr std::string_view kMagic = "tavelund-journal 1 ";

// The least time from one sync to the next: a finished item is on disk at most this much (and a
// sync) after it was recorded.
constexpr std::chrono::milliseconds kSyncSpacing{50};

// A record of one text: "F" the import folder, "P" a picture's path.
std::string textRecord(char kind, std::string_view text) {
    // Appended piece by piece: GCC 12 takes a text put before a temporary for an overlapping copy.
    std::string record(1, kind);
    record.append(" ").append(std::to_string(text.size())).append("\n");
    return record.append(text).append("\n");
}

std::string pictureRecord(const std::filesystem::path& relative) {
    return textRecord('P', relative.native());
}

std::string itemRecord(const JournalItem& item) {
    return "L " + std::to_string(item.itemId.size()) + " " + std::to_string(item.line.size()) +
           "\n" + item.itemId + item.line + "\n";
}

// Reads the records of a journal's text after its first line.
class RecordReader {
public:
    explicit RecordReader(std::string_view text) : text_(text) {}

    // False at the end, or at a record cut short.
    bool next(JournalContents& contents) {
        const std::size_t end = text_.find('\n');
        if (end == std::string_view::npos || end < 2) {
            return false;
        }
        const char kind = text_[0];
        std::string_view numbers = text_.substr(2, end - 2);
        text_.remove_prefix(end + 1);
        if (kind == 'P' || kind == 'F') {
            const std::optional<std::string_view> text = bytes(number(numbers));
            if (!text) {
                return false;
            }
            if (kind == 'P') {
                contents.pictures.emplace_back(std::string(*text));
            } else {
                contents.form.importFolder = *text;
            }
            return true;
        }
        if (kind == 'L') {
            const std::optional<std::size_t> idSize = number(numbers);
            const std::optional<std::size_t> lineSize = number(numbers);
            if (!idSize || !lineSize) {
                return false;
            }
            const std::optional<std::string_view> both = bytes(*idSize + *lineSize);
            if (!both) {
                return false;
            }
            contents.items.push_back(
                {std::string(both->substr(0, *idSize)), std::string(both->substr(*idSize))});
            return true;
        }
        return false;
    }

private:
    // The next number of `numbers`, which moves past it and one space.
    static std::optional<std::size_t> number(std::string_view& numbers) {
        std::size_t value = 0;
        const auto [end, error] =
            std::from_chars(numbers.data(), numbers.data() + numbers.size(), value);
        if (error != std::errc()) {
            return std::nullopt;
        }
        numbers.remove_prefix(static_cast<std::size_t>(end - numbers.data()));
        if (!numbers.empty() && numbers.front() == ' ') {
            numbers.remove_prefix(1);
        }
        return value;
    }

    // The next `size` bytes and their line end; none when the record was cut short.
    std::optional<std::string_view> bytes(std::optional<std::size_t> size) {
        if (!size || text_.size() < *size + 1 || text_[*size] != '\n') {
            return std::nullopt;
        }
        const std::string_view taken = text_.substr(0, *size);
        text_.remove_prefix(*size + 1);
        return taken;
    }

    std::string_view text_;
};

}  // namespace

std::filesystem::path journalPathOf(const std::filesystem::path& savePath) {
    std::filesystem::path path = savePath;
    path += ".journal";
    return path;
}

ExportJournal::~ExportJournal() {
    close();
}

Result<JournalContents> ExportJournal::read(const std::filesystem::path& path) {
    const Result<std::string> text = readWholeFile(path);
    if (!text) {
        return Failure{text.reason()};
    }
    const std::string_view all = *text;
    const std::size_t firstEnd = all.find('\n');
    JournalContents contents;
    if (!all.starts_with(kMagic) || firstEnd == std::string_view::npos ||
        std::from_chars(all.data() + kMagic.size(), all.data() + firstEnd, contents.form.version)
                .ec != std::errc()) {
        return Failure{"not an export journal"};
    }
    RecordReader reader(all.substr(firstEnd + 1));
    while (reader.next(contents)) {
    }
    return contents;
}

Status ExportJournal::begin(const std::filesystem::path& path, const JournalContents& contents) {
    close();
    std::string text = std::string(kMagic) + std::to_string(contents.form.version) + "\n";
    if (!contents.form.importFolder.empty()) {
        text += textRecord('F', contents.form.importFolder);
    }
    for (const std::filesystem::path& picture : contents.pictures) {
        text += pictureRecord(picture);
    }
    for (const JournalItem& item : contents.items) {
        text += itemRecord(item);
    }
    if (Status written = writeFileAtomically(path, text); !written) {
        return written;
    }
    std::lock_guard lock(mutex_);
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd_ < 0 || ::fdatasync(fd_) != 0) {
        return Failure{systemErrorText(errno)};
    }
    path_ = path;
    size_ = static_cast<off_t>(text.size());
    pictures_ = contents.pictures;
    unsynced_ = false;
    syncStatus_ = {};
    recordedItems_ = 0;
    syncedItems_ = 0;
    syncer_ = std::jthread([this](std::stop_token stop) { syncRecords(stop); });
    return {};
}

Status ExportJournal::recordPicture(const std::filesystem::path& relative) {
    {
        std::lock_guard lock(mutex_);
        pictures_.push_back(relative);
    }
    // Not synced on its own: the item's record that follows syncs it with itself.
    return append(pictureRecord(relative));
}

Status ExportJournal::recordItem(const JournalItem& item) {
    {
        std::lock_guard lock(mutex_);
        if (!syncStatus_) {
            return syncStatus_;
        }
    }
    if (Status appended = append(itemRecord(item)); !appended) {
        return appended;
    }
    {
        std::lock_guard lock(mutex_);
        ++recordedItems_;
        unsynced_ = true;
    }
    recorded_.notify_one();
    return {};
}

void ExportJournal::syncRecords(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    // After a stop the wait still reports records written before it, which are synced first.
    while (recorded_.wait(lock, stop, [this] { return unsynced_; })) {
        unsynced_ = false;
        const int fd = fd_;
        const std::size_t covered = recordedItems_;
        // Outside the lock: the workers go on recording while the disk works.
        lock.unlock();
        const int synced = sync_(fd);
        const int error = errno;
        lock.lock();
        if (synced != 0 && syncStatus_) {
            syncStatus_ =
                Failure{"the export journal could not be synced: " + systemErrorText(error)};
        } else if (syncStatus_) {
            // After a failure a sync that works no longer vouches for what went before it.
            syncedItems_ = covered;
        }
        // What comes meanwhile waits for the next sync, which covers it all: syncing after every
        // item kept the file system's own journal committing without pause, and each picture
        // file created waited on those commits. A stop ends the wait.
        recorded_.wait_for(lock, stop, kSyncSpacing, [] { return false; });
    }
}

std::vector<std::filesystem::path> ExportJournal::pictures() const {
    std::lock_guard lock(mutex_);
    return pictures_;
}

Status ExportJournal::append(const std::string& record) {
    std::lock_guard lock(mutex_);
    if (fd_ < 0) {
        return Failure{"the export journal is not open"};
    }
    // One write per record, so that records of two workers never interleave.
    const ssize_t written = ::write(fd_, record.data(), record.size());
    if (written != static_cast<ssize_t>(record.size())) {
        const int error = written < 0 ? errno : ENOSPC;
        // A part of a record would hide every record after it from a reader.
        if (written > 0) {
            (void)::ftruncate(fd_, size_);
        }
        return Failure{systemErrorText(error)};
    }
    size_ += written;
    return {};
}

JournalEnd ExportJournal::endItems() {
    stopSyncing();
    std::lock_guard lock(mutex_);
    return {syncedItems_, syncStatus_};
}

void ExportJournal::stopSyncing() {
    if (syncer_.joinable()) {
        syncer_.request_stop();
        syncer_.join();
    }
}

void ExportJournal::close() {
    stopSyncing();
    std::lock_guard lock(mutex_);
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

void ExportJournal::discard() {
    close();
    std::lock_guard lock(mutex_);
    std::error_code ignored;
    if (!path_.empty()) {
        std::filesystem::remove(path_, ignored);
    }
    path_.clear();
}

}  // namespace tavelund
