/*
 * Carries the item list and the save path from one run to the next through two files in one
 * folder. Call read() before keep(): keep() writes the current list at once, over the one an
 * earlier run left. From then on a timer compares the list's revision with the last one written
 * and saves on a difference. The destructor looks once more, so the item list must outlive this
 * object.
 */
#include "shell/KeptSession.h"

#include "lists/ItemListFile.h"
#include "settings/UserFolders.h"
#include "shell/QtText.h"
#include "text/FileWriting.h"

namespace tavelund {
namespace {

constexpr int kLookMilliseconds = 300;

}  // namespace

std::filesystem::path KeptSession::defaultFolder() {
    return userDataFolder() / "tavelund";
}

KeptSession::KeptSession(ItemList& items, std::filesystem::path folder, QObject* parent)
    : QObject(parent), items_(items), folder_(std::move(folder)) {
    connect(&timer_, &QTimer::timeout, this, &KeptSession::keepList);
}

KeptSession::~KeptSession() {
    if (keeping_) {
        keepList();
    }
}

std::filesystem::path KeptSession::listFile() const {
    return folder_ / "list.txt";
}

std::filesystem::path KeptSession::savePathFile() const {
    return folder_ / "savepath.txt";
}

KeptSession::Kept KeptSession::read() const {
    Kept kept;
    kept.rows = ItemListFile::load(listFile()).valueOr({});
    const std::string path = readWholeFile(savePathFile()).valueOr({});
    kept.savePath = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    return kept;
}

void KeptSession::keep() {
    keeping_ = true;
    keptRevision_ = items_.revision() - 1;  // the list as it stands is written first
    keepList();
    timer_.start(kLookMilliseconds);
}

// Ignored until keep() has been called, so paths set during start-up do not overwrite the kept
// one.
void KeptSession::keepSavePath(const QString& path) {
    if (!keeping_) {
        return;
    }
    const QByteArray bytes = path.toUtf8();
    // A file that cannot be written keeps the last one written: the run goes on regardless.
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    (void)writeFileAtomically(savePathFile(), std::string_view(bytes.data(), bytes.size()));
}

void KeptSession::keepList() {
    // Read before the rows: a change made during the save leaves a newer revision for the next
    // look.
    const std::uint64_t revision = items_.revision();
    if (revision == keptRevision_) {
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    // After a failed save the old revision stands, so the next tick tries again.
    if (ItemListFile::save(listFile(), items_.rows())) {
        keptRevision_ = revision;
    }
}

}  // namespace tavelund
