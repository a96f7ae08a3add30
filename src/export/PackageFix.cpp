/*
 * Reads a package record by record, cuts titles that are too long and rewrites pictures that do
 * not fit, noting each change. Pictures are written to disk as they are met, while the package's
 * new text gathers in memory and replaces the file at the end, if a title was cut. A read failure
 * half way therefore leaves the package file as it was, but pictures fitted by then stay fitted.
 */
#include "export/PackageFix.h"

#include <set>

#include "export/ListingLimits.h"
#include "export/PackageLayout.h"
#include "export/PackagePaths.h"
#include "export/PackageReader.h"
#include "text/Encoding.h"
#include "text/FileWriting.h"

namespace tavelund {
namespace {

namespace fs = std::filesystem;

// Good for one run: run() reads the reader to its end and moves the result out.
class Fixer {
public:
    // Members are initialised in the order of their declaration. layout_ asks reader_ for the
    // version, so reader_ must stay declared before it; the parameter has been moved from by then.
    Fixer(const fs::path& packageFile, PackageReader reader)
        : packageFile_(packageFile),
          reader_(std::move(reader)),
          folder_(packageFolderOf(packageFile)),
          layout_(packageLayout(reader_.version())) {}

    Result<PackageFix> run() {
        // The 5.x header is three lines (version, names, captions), the 4.x one captions alone.
        // These records are copied unchanged, though they too must parse as CSV or the run fails.
        const std::size_t headerLines = layout_.version == 5 ? 3 : 1;
        std::string text;
        for (std::size_t index = 0; !reader_.atEnd(); ++index) {
            Result<PackageRecord> record = reader_.next();
            if (!record) {
                return Failure{record.reason()};
            }
            Result<std::vector<CsvRecord>> lines = csvRecords(record->text);
            if (!lines) {
                return Failure{"line " + std::to_string(record->firstLine) + ": " + lines.reason()};
            }
            text += index < headerLines ? record->text : fixedRecord(*record, *lines);
        }
        // Set by fixedRecord when a title was cut; fitted pictures alone leave the package file
        // untouched, since they keep their names.
        if (fix_.packageWritten) {
            if (Status written = writeFileAtomically(packageFile_, text); !written) {
                return Failure{pathUtf8(packageFile_) +
                               " could not be written: " + written.reason()};
            }
        }
        return std::move(fix_);
    }

private:
    // The record's text as it was, or its lines written anew when a title was cut.
    std::string fixedRecord(const PackageRecord& record, std::vector<CsvRecord>& lines) {
        bool changed = false;
        for (CsvRecord& fields : lines) {
            // With another number of fields the layout's positions would point at the wrong
            // columns or past the end, so such a line gets neither its title nor its pictures
            // looked at.
            if (fields.size() != layout_.positions.fields) {
                continue;
            }
            const std::string& itemId = fields[layout_.positions.itemId];
            fitPictures(record.firstLine, itemId, fields[layout_.positions.picture]);
            std::string& title = fields[layout_.positions.title];
            TitleCut cut = cutTitle(title);
            if (!cut.cutOff.empty()) {
                fix_.changes.push_back({PackageChange::Kind::TitleCut, record.firstLine, itemId,
                                        std::move(cut.cutOff)});
                title = std::move(cut.kept);
                changed = true;
            }
        }
        // The original text rather than the fields joined again, so an unchanged record keeps its
        // bytes even if it was quoted differently from the layout.
        if (!changed) {
            return record.text;
        }
        fix_.packageWritten = true;
        std::string text;
        // Once one line of the record changed, the others are joined again too, including those
        // skipped above for their field count.
        for (const CsvRecord& fields : lines) {
            text += packageLineOfFields(layout_, fields);
        }
        return text;
    }

    // Entries "name:tag...|;": the 32-character name of a ".tbi" file of the package folder.
    void fitPictures(std::size_t line, const std::string& itemId, std::string_view pictures) {
        // A 32-character name followed by ":1:0:" puts the first "|;" at 37, so the next entry
        // starts at 39. Text after the last "|;" is ignored.
        for (std::size_t at = 0, end; (end = pictures.find("|;", at)) != std::string_view::npos;
             at = end + 2) {
            const std::string name = std::string(pictures.substr(at, 32)) + ".tbi";
            // Names are remembered across the whole package: a picture shared by several lines is
            // handled once and told under the first of them.
            if (seen_.insert(name).second) {
                fitPicture(line, itemId, name);
            }
        }
    }

    void fitPicture(std::size_t line, const std::string& itemId, const std::string& name) {
        const fs::path file = folder_ / name;
        Result<std::string> bytes = readWholeFile(file);
        if (!bytes || bytes->empty() || fitsListingTool(*bytes)) {
            return;  // a missing or empty picture is the check's to tell
        }
        // The qualified name is needed: inside the class, plain fitPicture finds the member, which
        // hides the free function.
        Result<FittedPicture> fitted = tavelund::fitPicture(std::move(*bytes));
        if (!fitted) {
            unfit(line, itemId, name, fitted.reason());
            return;
        }
        if (Status written = writeFileAtomically(file, fitted->bytes); !written) {
            unfit(line, itemId, name, "could not be written: " + written.reason());
            return;
        }
        // Cleared after the write, which still needs the bytes; the change keeps the rest of the
        // picture's data.
        fitted->bytes.clear();
        fix_.changes.push_back(
            {PackageChange::Kind::PictureFitted, line, itemId, name, std::move(*fitted)});
    }

    // Field by field: GCC 12 takes the empty picture of a braced list for uninitialised.
    void unfit(std::size_t line, const std::string& itemId, const std::string& name,
               std::string reason) {
        // The reference holds until the next change is added, which may move the vector's
        // elements.
        PackageChange& change = fix_.changes.emplace_back();
        change.kind = PackageChange::Kind::PictureUnfit;
        change.line = line;
        change.itemId = itemId;
        change.subject = name;
        change.reason = std::move(reason);
    }

    fs::path packageFile_;
    PackageReader reader_;
    fs::path folder_;
    const PackageLayout& layout_;
    std::set<std::string> seen_;  // pictures named before
    PackageFix fix_;
};

}  // namespace

Result<PackageFix> fixPackage(const fs::path& packageFile) {
    Result<PackageReader> reader = PackageReader::open(packageFile);
    if (!reader) {
        return Failure{reader.reason()};
    }
    return Fixer(packageFile, std::move(*reader)).run();
}

}  // namespace tavelund
