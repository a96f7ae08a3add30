#include "export/DataPackage.h"

#include <filesystem>
#include <unordered_set>

#include "export/PackageCheck.h"
#include "export/PackageLayout.h"
#include "lists/ItemListFile.h"
#include "text/Encoding.h"
#include "text/FileWriting.h"
#include "text/SystemErrors.h"
#include "text/SystemTexts.h"

namespace tavelund {
namespace {

// A main or property picture as the listing tool takes it, logged when written anew.
Result<std::string> fittedPicture(OperationLog& log, const std::filesystem::path& file,
                                  std::string bytes) {
    Result<FittedPicture> fitted = fitPicture(std::move(bytes));
    if (!fitted) {
        return Failure{"is no picture the listing tool can take: " + fitted.reason()};
    }
    if (fitted->reencoded) {
        log.write(fittedPictureLine(pathText(file.filename()), *fitted));
    }
    return std::move(fitted->bytes);
}

}  // namespace

void DataPackage::deriveFolder(const std::filesystem::path& savePath) {
    std::lock_guard lock(mutex_);
    savePath_ = savePath;
}

std::filesystem::path DataPackage::saveDirectory() const {
    std::lock_guard lock(mutex_);
    return savePath_.parent_path();
}

std::filesystem::path::string_type DataPackage::packageBaseName() const {
    std::lock_guard lock(mutex_);
    return packageFolderOf(savePath_).filename().native();
}

std::filesystem::path DataPackage::packageFolder() const {
    std::lock_guard lock(mutex_);
    return packageFolderOf(savePath_);
}

Result<PackageStart> DataPackage::prepare(StartMode mode, const PackageForm& form) {
    pictureNames_.reset();
    const std::filesystem::path savePath = [this] {
        std::lock_guard lock(mutex_);
        return savePath_;
    }();
    const std::filesystem::path journalPath = journalPathOf(savePath);
    std::error_code error;
    const bool earlierExport = std::filesystem::exists(journalPath, error);
    PackageStart started;
    // The journal goes only when a job ended with every item in the package file.
    if (mode == StartMode::Resume && !earlierExport &&
        std::filesystem::is_regular_file(savePath, error)) {
        started.complete = true;
        return started;
    }
    if (Status usable = prepareFolders(); !usable) {
        return Failure{gbkToUtf8(systemText(Text::PackageFolderUnusable)) + usable.reason()};
    }
    // Before the journal is read or replaced: a restart beside a live writer would sweep its
    // pictures, a resume fetch its items a second time. A job of this package before this one
    // has ended: its hold goes.
    {
        std::lock_guard lock(mutex_);
        lock_.reset();
    }
    Result<PackageLock> packageLock = PackageLock::take(savePath);
    if (!packageLock) {
        return Failure{packageLock.reason()};
    }
    std::lock_guard lock(mutex_);
    if (earlierExport && mode == StartMode::Fresh) {
        started.interrupted = true;
        return started;
    }
    Result<JournalContents> carried = earlierExport && mode == StartMode::Resume
                                          ? resumedJournal(journalPath, form)
                                          : freshJournal(journalPath, form);
    if (!carried) {
        return Failure{carried.reason()};
    }
    if (Status begun = journal_.begin(journalPath, *carried); !begun) {
        return Failure{gbkToUtf8(systemText(Text::PackageFolderUnusable)) + pathUtf8(journalPath) +
                       ": " + begun.reason()};
    }
    started.doneItems = std::move(carried->items);
    lock_ = std::move(*packageLock);
    return started;
}

Status DataPackage::prepareFolders() const {
    const std::filesystem::path folder = packageFolder();
    std::error_code error;
    // A typed path may name folders that are not there yet: they are made, or the job says why
    // not before it starts.
    std::filesystem::create_directories(folder, error);
    Status usable = error ? Status(Failure{systemErrorText(error)}) : checkWritableFolder(folder);
    if (!usable) {
        return Failure{pathUtf8(folder) + ": " + usable.reason()};
    }
    const std::filesystem::path directory = saveDirectory().empty() ? "." : saveDirectory();
    if (Status writable = checkWritableFolder(directory); !writable) {
        return Failure{pathUtf8(directory) + ": " + writable.reason()};
    }
    return {};
}

Result<JournalContents> DataPackage::resumedJournal(const std::filesystem::path& journalPath,
                                                    const PackageForm& form) const {
    Result<JournalContents> earlier = ExportJournal::read(journalPath);
    if (!earlier) {
        return Failure{
            gbkToUtf8(systemText(Text::JournalUnreadable, utf8ToGbk(pathUtf8(journalPath)),
                                 utf8ToGbk(earlier.reason())))};
    }
    if (earlier->form.version != form.version) {
        return Failure{gbkToUtf8(systemText(Text::JournalOtherVersion, earlier->form.version))};
    }
    if (earlier->form.importFolder != form.importFolder) {
        const auto named = [](const std::string& folder) {
            return folder.empty() ? systemText(Text::ThisMachine) : folder;
        };
        return Failure{
            gbkToUtf8(systemText(Text::JournalOtherImportFolder, named(earlier->form.importFolder),
                                 named(form.importFolder)))};
    }
    return earlier;
}

JournalContents DataPackage::freshJournal(const std::filesystem::path& journalPath,
                                          const PackageForm& form) const {
    JournalContents fresh;
    fresh.form = form;
    // The pictures an earlier export wrote, and those the package file about to be replaced
    // names, are the job's to remove at its end when its own package does not name them.
    if (Result<JournalContents> earlier = ExportJournal::read(journalPath)) {
        fresh.pictures = std::move(earlier->pictures);
    }
    const std::filesystem::path folder = packageFolderOf(savePath_);
    if (Result<PackageCheck> replaced = checkPackage(savePath_)) {
        for (const std::string& picture : replaced->pictures) {
            const std::filesystem::path relative =
                std::filesystem::absolute(picture).lexically_normal().lexically_relative(
                    std::filesystem::absolute(folder).lexically_normal());
            if (!relative.empty() && *relative.begin() != "..") {
                fresh.pictures.push_back(relative);
            }
        }
    }
    return fresh;
}

Status DataPackage::recordLine(const std::string& itemId, const std::string& line) {
    return journal_.recordItem({itemId, line});
}

PictureWriter::Written DataPackage::storePicture(const std::filesystem::path& file,
                                                 std::string bytes, PictureUse use) {
    return pictureWriter_.post([this, file, bytes = std::move(bytes), use]() mutable {
        if (use == PictureUse::Listed) {
            Result<std::string> fitted = fittedPicture(log_, file, std::move(bytes));
            if (!fitted) {
                return fitted.status();
            }
            bytes = std::move(*fitted);
        }
        if (Status recorded = journal_.recordPicture(file.lexically_relative(packageFolder()));
            !recorded) {
            return recorded;
        }
        return writePictureFile(file, bytes);
    });
}

std::filesystem::path DataPackage::retryListPath() const {
    std::lock_guard lock(mutex_);
    std::filesystem::path path = savePath_;
    path += ".retry.txt";
    return path;
}

PackageSettlement DataPackage::settle(const std::vector<ItemListRow>& failedRows) {
    // A stopped item's pictures may still be on their way: the sweep must see them.
    pictureWriter_.drain();
    PackageSettlement settled;
    const std::filesystem::path savePath = [this] {
        std::lock_guard lock(mutex_);
        return savePath_;
    }();
    const Result<PackageCheck> check = checkPackage(savePath);
    if (check) {
        removeUnnamedPictures(check->pictures);
        settled.findings = check->findings.size();
        settled.itemsWithFindings = itemsWithFindings(check->findings);
        log_.write(verdictLine(*check));
        for (const PackageFinding& finding : check->findings) {
            settled.findingLines.push_back(findingLine(finding));
        }
        for (std::string& kind : findingSummary(check->findings)) {
            log_.write(systemText(Text::PackageCheckSummary, kind));
            settled.findingLines.push_back(std::move(kind));
        }
    } else {
        settled.findings = 1;
        log_.write(systemText(Text::PackageCheckUnreadable, utf8ToGbk(check.reason())));
    }
    writeRetryList(failedRows, settled);
    if (failedRows.empty()) {
        journal_.discard();
    } else {
        journal_.close();
    }
    std::lock_guard lock(mutex_);
    lock_.reset();
    return settled;
}

void DataPackage::release() {
    // What a stopped item handed over is written before another job may see the folder.
    pictureWriter_.drain();
    journal_.close();
    std::lock_guard lock(mutex_);
    lock_.reset();
}

void DataPackage::removeUnnamedPictures(const std::vector<std::string>& named) {
    const std::filesystem::path folder = packageFolder();
    // By their texts: comparing paths part by part took most of the time for large packages.
    std::unordered_set<std::string> kept;
    for (const std::string& file : named) {
        kept.insert(std::filesystem::absolute(file).lexically_normal().native());
    }
    for (const std::filesystem::path& relative : journal_.pictures()) {
        // The journal is a file like any other: it may only ever remove files of the folder.
        if (relative.is_absolute() || *relative.lexically_normal().begin() == "..") {
            continue;
        }
        const std::filesystem::path file =
            std::filesystem::absolute(folder / relative).lexically_normal();
        if (kept.contains(file.native())) {
            continue;
        }
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        // A description picture's folder that held only such pictures goes with them.
        if (file.parent_path() != std::filesystem::absolute(folder).lexically_normal()) {
            std::filesystem::remove(file.parent_path(), ignored);
        }
    }
}

void DataPackage::writeRetryList(const std::vector<ItemListRow>& failedRows,
                                 PackageSettlement& settled) {
    const std::filesystem::path path = retryListPath();
    std::error_code ignored;
    if (failedRows.empty()) {
        // Nothing is left to retry: a list from an earlier run would say otherwise.
        std::filesystem::remove(path, ignored);
        return;
    }
    if (Status saved = ItemListFile::save(path, failedRows); !saved) {
        log_.write(systemText(Text::RetryListNotWritten, utf8ToGbk(pathUtf8(path)),
                              utf8ToGbk(saved.reason())));
        return;
    }
    settled.retryList = path;
    log_.write(systemText(Text::RetryListWritten, utf8ToGbk(pathUtf8(path))));
}

std::string DataPackage::buildLine(const ItemRecord& record, const std::string& itemId,
                                   int packageVersion) const {
    return packageLine(packageLayout(packageVersion), {record, itemId, mallItemHost_});
}

Status DataPackage::writeFile(const std::string& body, int packageVersion,
                              const std::filesystem::path& savePath) {
    // Streamed: the body of a large job is not copied into a second text of its size on the way
    // to the file.
    const auto write = [&body, packageVersion](std::ostream& out) {
        out << packageHeader(packageVersion);
        out.write(body.data(), static_cast<std::streamsize>(body.size()));
    };
    Status written = writeFileAtomically(savePath, write);
    log_.write(written ? systemText(Text::PackageWritten)
                       : systemText(Text::PackageNotWritten, utf8ToGbk(written.reason())));
    return written;
}

}  // namespace tavelund
