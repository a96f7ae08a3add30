/*
 * Reads a finished package record by record and gathers what an import would stumble over. The
 * version read from the package decides how many header lines come first and where each column
 * lies, and every later record goes through all the item checks. The checks report through one
 * function that stamps the current item id on the finding, so that id must be set or cleared
 * before they run. Content that breaks a rule becomes a finding, while a record that can't be read
 * or split into fields ends the check as a failure. The paths of the pictures named are collected
 * on the way.
 */
#include "export/PackageCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>
#include <unordered_map>

#include "export/ListingLimits.h"
#include "export/PackageLayout.h"
#include "export/PackagePaths.h"
#include "export/PackageReader.h"
#include "export/PictureAddress.h"
#include "export/PictureFiles.h"
#include "image/PictureFit.h"
#include "text/GbkText.h"
#include "text/SystemTexts.h"

namespace tavelund {
namespace {

namespace fs = std::filesystem;

// The first byte from which `bytes` is no GBK text; none when all of it is.
std::optional<std::size_t> firstNonGbkByte(std::string_view bytes) {
    // A byte under 0x80 stands alone, any other must open a pair. For 41 B0 A1 FF the walk passes
    // 41, then the pair B0 A1, and returns 3 for FF.
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte < 0x80) {
            continue;
        }
        // The bound is tested before the second byte is read, so a lead byte at the very end is
        // reported and nothing past the text is touched.
        if (!isGbkLeadByte(byte) || at + 1 >= bytes.size() ||
            !isGbkTrailByte(static_cast<unsigned char>(bytes[at + 1]))) {
            return at;
        }
        // Steps over the trail byte, which could otherwise be taken for a lead byte of its own.
        ++at;
    }
    return std::nullopt;
}

// Serves one package and one run, which moves the result out at its end.
class Checker {
public:
    Checker(const fs::path& packageFile, PackageReader reader)
        : reader_(std::move(reader)), folder_(packageFolderOf(packageFile)) {
        check_.version = reader_.version();
        columns_ = packageLayout(check_.version).positions;
    }

    // Record by record, so that the check of a package of any size holds one of its lines.
    Result<PackageCheck> run() {
        const std::size_t headerLines = check_.version == 5 ? 3 : 1;
        std::string headerText;
        std::size_t index = 0;
        // Counts records from 0, the header's included, so the first item has index 3 in version 5
        // and 1 otherwise.
        for (; !reader_.atEnd(); ++index) {
            Result<PackageRecord> record = reader_.next();
            if (!record) {
                return Failure{record.reason()};
            }
            // Comes before the header test, so a header that can't be split into fields also ends
            // the check. Findings made until then are not returned.
            Result<std::vector<CsvRecord>> fields = csvRecords(record->text);
            if (!fields) {
                return Failure{"line " + std::to_string(record->firstLine) + ": " +
                               fields.reason()};
            }
            if (index < headerLines) {
                headerText += record->text;
                // The header is compared as a whole, once its last record has been added.
                if (index + 1 == headerLines) {
                    checkHeader(headerText);
                }
                continue;
            }
            // The bytes are checked before the item id is known, and without this their findings
            // would carry the previous item's id.
            itemId_.clear();
            checkBytes(record->firstLine, record->text);
            for (const CsvRecord& itemFields : *fields) {
                ++check_.items;
                checkLine(record->firstLine, itemFields);
            }
        }
        // A file that ends within its header never reached the comparison in the loop, so what
        // there is of it is compared now. This covers an empty file too.
        if (index < headerLines) {
            checkHeader(headerText);
        }
        std::ranges::stable_sort(check_.findings, {}, &PackageFinding::line);
        return std::move(check_);
    }

private:
    void find(std::size_t line, FindingKind kind, std::string what) {
        check_.findings.push_back({line, std::move(what), kind, itemId_});
    }

    // The header's lines, then the bytes of each.
    void checkHeader(std::string_view headerText) {
        // Only the start has to match, so extra text after the expected header passes this test.
        if (!headerText.starts_with(packageHeader(check_.version))) {
            find(1, FindingKind::Format, systemText(Text::CheckHeader, check_.version));
        }
        checkBytes(1, headerText);
    }

    // Every line of `text`, the first of which is the file's line `firstLine`.
    void checkBytes(std::size_t firstLine, std::string_view text) {
        std::size_t line = firstLine;
        for (std::size_t start = 0; start < text.size(); ++line) {
            const std::size_t next = editorLineAt(text, start).second;
            // Each line is looked at alone, so one bad line gives one finding and a broken pair
            // can't upset the lines after it. The offset counts from 0 and the message from 1.
            if (const std::optional<std::size_t> at =
                    firstNonGbkByte(text.substr(start, next - start))) {
                find(line, FindingKind::Format, systemText(Text::CheckNotGbk, *at + 1));
            }
            start = next;
        }
    }

    void checkLine(std::size_t line, const CsvRecord& record) {
        // Must come first: the column positions below index straight into the record, and a
        // shorter one would be read past its end. The id is cleared because an earlier item of the
        // same text record may have set it.
        if (record.size() != columns_.fields) {
            itemId_.clear();
            find(line, FindingKind::Format,
                 systemText(Text::CheckFieldCount, record.size(), columns_.fields));
            return;
        }
        // Set before the checks below, whose findings all carry it.
        itemId_ = record[columns_.itemId];
        // Kept for the comparison with the SKUs' prices. It is empty if the text is no number, and
        // that comparison is then skipped.
        const std::optional<double> price =
            checkAmount(line, record[columns_.price], Text::CheckPriceName, FindingKind::Price);
        checkAmount(line, record[columns_.num], Text::CheckNumName, FindingKind::Quantity);
        checkPictures(line, record[columns_.picture]);
        checkDescription(line, record[columns_.desc]);
        // Parsed once for both checks. ListedItem only refers to the list, so it has to live until
        // checkLimits returns.
        const std::vector<ListedSku> skus = listedSkus(record[columns_.skuProps]);
        checkSkus(line, skus, price);
        checkLimits(line, record, skus);
        checkItemOnce(line, record[columns_.itemId]);
    }

    void checkLimits(std::size_t line, const CsvRecord& record,
                     const std::vector<ListedSku>& skus) {
        // The item's fields are views into the record. The breaches own their texts and can be
        // moved on into the findings.
        const ListedItem item{.version = check_.version,
                              .title = record[columns_.title],
                              .desc = record[columns_.desc],
                              .picture = record[columns_.picture],
                              .props = record[columns_.props],
                              .inputStr = record[columns_.inputStr],
                              .outerId = record[columns_.outerId],
                              .propertyAlias = record[columns_.propertyAlias],
                              .num = record[columns_.num],
                              .freightPayer = record[columns_.freightPayer],
                              .expressFee = record[columns_.expressFee],
                              .postageId = record[columns_.postageId],
                              .skus = skus};
        for (LimitBreach& breach : limitBreaches(item)) {
            find(line, breach.kind, std::move(breach.what));
        }
    }

    // The listing tool refuses an item's second copy.
    void checkItemOnce(std::size_t line, const std::string& itemId) {
        if (itemId.empty()) {
            return;
        }
        const auto [first, isNew] = itemLines_.emplace(itemId, line);
        if (!isNew) {
            find(line, FindingKind::DuplicateItem,
                 systemText(Text::CheckDuplicateItem, itemId, first->second));
        }
    }

    // A price or quantity: a number, not negative.
    std::optional<double> checkAmount(std::size_t line, const std::string& text, Text name,
                                      FindingKind kind) {
        const std::optional<double> value = packageNumber(text);
        if (!value) {
            find(line, kind, systemText(Text::CheckNotANumber, systemText(name), text));
        } else if (*value < 0) {
            // A negative value is reported and still returned, so it takes part in the price range
            // of the SKUs.
            find(line, kind, systemText(Text::CheckNegative, systemText(name), text));
        }
        return value;
    }

    // Entries "name:tag...|;": the 32-character name of a ".tbi" file of the package folder.
    void checkPictures(std::size_t line, std::string_view pictures) {
        // The step of 2 passes the "|;" itself. Text after the last "|;" names no picture.
        for (std::size_t at = 0, end; (end = pictures.find("|;", at)) != std::string_view::npos;
             at = end + 2) {
            const std::string file = std::string(pictures.substr(at, 32)) + ".tbi";
            checkPictureFile(line, folder_ / file, file);
        }
    }

    void checkPictureFile(std::size_t line, const fs::path& path, const std::string& name) {
        // Listed before it is opened, so missing files are in the list too, and a file named twice
        // is there twice.
        check_.pictures.push_back(path.native());
        // One open and a read of the first bytes: a package names tens of thousands of files.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat status {};
        char head[10] = {};
        // -1 stands for a file that can't be opened, examined or read and for anything but a
        // regular file, such as a folder. All of these are reported as missing.
        const ssize_t read = fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)
                                 ? -1
                                 : ::pread(fd, head, sizeof head, 0);
        if (fd >= 0) {
            ::close(fd);
        }
        if (read < 0) {
            find(line, FindingKind::Pictures, systemText(Text::CheckPictureMissing, name));
            return;
        }
        // Holds only the bytes really read, which are fewer than 10 in a very short file.
        const std::string_view bytes(head, static_cast<std::size_t>(read));
        // The tests form one chain, so a file gets one finding at most, and its size matters only
        // once its format has passed.
        if (bytes.empty()) {
            find(line, FindingKind::Pictures, systemText(Text::CheckPictureEmpty, name));
        } else if (imageTypeOf(bytes).ends_with(".JPG")) {
            find(line, FindingKind::Pictures, systemText(Text::CheckNotAPicture, name));
        } else if (const PictureFormat format = pictureFormatOf(bytes);
                   format == PictureFormat::WebP || format == PictureFormat::Other) {
            find(line, FindingKind::PictureFormat, systemText(Text::CheckPictureFormat, name));
        } else if (static_cast<std::size_t>(status.st_size) > kListedPictureLimit) {
            // Rounded up to whole kilobytes: 512,001 bytes are shown as 501, where plain division
            // would give 500.
            find(line, FindingKind::PictureTooLarge,
                 systemText(Text::CheckPictureTooLarge, name, (status.st_size + 1023) / 1024));
        }
    }

    // Every local address ("file://...", for this machine or the importing one) names a file
    // of the package that is there.
    void checkDescription(std::size_t line, std::string_view desc) {
        std::size_t at = 0;
        while (const std::optional<PictureAddress> found = findPictureAddress(desc, at, folder_)) {
            // The search goes on after the address just found, so each is met once and the loop
            // moves forward.
            at = found->end;
            check_.pictures.push_back(found->localFile.native());
            // With the error code a path that can't be examined gives false, not an exception, and
            // is reported like a missing file.
            std::error_code error;
            if (!fs::is_regular_file(found->localFile, error)) {
                find(line, FindingKind::Pictures,
                     systemText(Text::CheckDescriptionPictureMissing,
                                desc.substr(found->start, found->end - found->start)));
            }
        }
    }

    // The SKUs' prices and quantities, their price range and their property combinations.
    void checkSkus(std::size_t line, const std::vector<ListedSku>& skus,
                   std::optional<double> itemPrice) {
        // Combinations are compared as whole texts. SKUs without properties are left out of the
        // comparison, so several of them are no duplicates.
        std::set<std::string> combinations;
        std::optional<double> lowest;
        std::optional<double> highest;
        for (const ListedSku& sku : skus) {
            const std::optional<double> price =
                checkAmount(line, sku.price, Text::CheckSkuPriceName, FindingKind::Price);
            checkAmount(line, sku.quantity, Text::CheckSkuQuantityName, FindingKind::Quantity);
            if (price) {
                // The first readable price starts both ends. Prices of 12, 9.5 and 15 give a
                // lowest of 12, 9.5, 9.5 and a highest of 12, 12, 15.
                lowest = std::min(lowest.value_or(*price), *price);
                highest = std::max(highest.value_or(*price), *price);
            }
            if (!sku.properties.empty() && !combinations.insert(sku.properties).second) {
                find(line, FindingKind::DuplicateSku,
                     systemText(Text::CheckDuplicateSku, sku.properties));
            }
        }
        // Both ends belong to the range: with SKUs from 9.5 to 15 an item price of 9.5 passes and
        // 9 is reported. lowest and highest are set together, so testing one is enough.
        if (itemPrice && lowest && (*itemPrice < *lowest || *itemPrice > *highest)) {
            find(line, FindingKind::Price,
                 systemText(Text::CheckPriceOutsideSkus, writtenNumber(*itemPrice),
                            writtenNumber(*lowest), writtenNumber(*highest)));
        }
    }

    static std::string writtenNumber(double value) {
        // to_chars writes the shortest text that reads back as the same number, so 12.50 appears
        // as "12.5". No double needs as many as 32 characters.
        char text[32];
        const auto [end, error] = std::to_chars(text, text + sizeof text, value);
        return std::string(text, error == std::errc() ? end : text);
    }

    PackageReader reader_;
    fs::path folder_;
    ColumnPositions columns_{};
    PackageCheck check_;
    std::unordered_map<std::string, std::size_t> itemLines_;  // each item id's first line
    std::string itemId_;                                      // of the line being checked
};

}  // namespace

Result<PackageCheck> checkPackage(const fs::path& packageFile) {
    // Failing to open is passed on with the reader's reason. Otherwise the reader moves into the
    // checker, which reads it to its end.
    Result<PackageReader> reader = PackageReader::open(packageFile);
    if (!reader) {
        return Failure{reader.reason()};
    }
    return Checker(packageFile, std::move(*reader)).run();
}

std::string verdictLine(const PackageCheck& check) {
    if (check.findings.empty()) {
        return systemText(Text::PackageCheckClean);
    }
    // The findings are sorted by line, so this is the one nearest the top of the file. The empty
    // case has returned above, as front() needs an element.
    const PackageFinding& first = check.findings.front();
    return systemText(Text::PackageCheckFindings, check.findings.size(), first.line, first.what);
}

}  // namespace tavelund
