#include "export/PackageCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>
#include <unordered_map>

#include "export/PackageLayout.h"
#include "export/PackagePaths.h"
#include "export/PackageReader.h"
#include "export/PictureAddress.h"
#include "export/PictureFiles.h"
#include "text/GbkText.h"
#include "text/SystemTexts.h"

namespace tavelund {
namespace {

namespace fs = std::filesystem;

std::optional<double> numberOf(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// The first byte from which `bytes` is no GBK text; none when all of it is.
std::optional<std::size_t> firstNonGbkByte(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte < 0x80) {
            continue;
        }
        if (!isGbkLeadByte(byte) || at + 1 >= bytes.size() ||
            !isGbkTrailByte(static_cast<unsigned char>(bytes[at + 1]))) {
            return at;
        }
        ++at;
    }
    return std::nullopt;
}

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
        for (; !reader_.atEnd(); ++index) {
            Result<PackageRecord> record = reader_.next();
            if (!record) {
                return Failure{record.reason()};
            }
            Result<std::vector<CsvRecord>> fields = csvRecords(record->text);
            if (!fields) {
                return Failure{"line " + std::to_string(record->firstLine) + ": " +
                               fields.reason()};
            }
            if (index < headerLines) {
                headerText += record->text;
                if (index + 1 == headerLines) {
                    checkHeader(headerText);
                }
                continue;
            }
            checkBytes(record->firstLine, record->text);
            for (const CsvRecord& itemFields : *fields) {
                ++check_.items;
                checkLine(record->firstLine, itemFields);
            }
        }
        if (index < headerLines) {
            checkHeader(headerText);
        }
        std::ranges::stable_sort(check_.findings, {}, &PackageFinding::line);
        return std::move(check_);
    }

private:
    void find(std::size_t line, std::string what) {
        check_.findings.push_back({line, std::move(what)});
    }

    // The header's lines, then the bytes of each.
    void checkHeader(std::string_view headerText) {
        if (!headerText.starts_with(packageHeader(check_.version))) {
            find(1, systemText(Text::CheckHeader, check_.version));
        }
        checkBytes(1, headerText);
    }

    // Every line of `text`, the first of which is the file's line `firstLine`.
    void checkBytes(std::size_t firstLine, std::string_view text) {
        std::size_t line = firstLine;
        for (std::size_t start = 0; start < text.size(); ++line) {
            const std::size_t next = editorLineAt(text, start).second;
            if (const std::optional<std::size_t> at =
                    firstNonGbkByte(text.substr(start, next - start))) {
                find(line, systemText(Text::CheckNotGbk, *at + 1));
            }
            start = next;
        }
    }

    void checkLine(std::size_t line, const CsvRecord& record) {
        if (record.size() != columns_.fields) {
            find(line, systemText(Text::CheckFieldCount, record.size(), columns_.fields));
            return;
        }
        const std::optional<double> price =
            checkAmount(line, record[columns_.price], Text::CheckPriceName);
        checkAmount(line, record[columns_.num], Text::CheckNumName);
        checkPictures(line, record[columns_.picture]);
        checkDescription(line, record[columns_.desc]);
        checkSkus(line, record[columns_.skuProps], price);
        checkItemOnce(line, record[columns_.itemId]);
    }

    // The listing tool refuses an item's second copy.
    void checkItemOnce(std::size_t line, const std::string& itemId) {
        if (itemId.empty()) {
            return;
        }
        const auto [first, isNew] = itemLines_.emplace(itemId, line);
        if (!isNew) {
            find(line, systemText(Text::CheckDuplicateItem, itemId, first->second));
        }
    }

    // A price or quantity: a number, not negative.
    std::optional<double> checkAmount(std::size_t line, const std::string& text, Text name) {
        const std::optional<double> value = numberOf(text);
        if (!value) {
            find(line, systemText(Text::CheckNotANumber, systemText(name), text));
        } else if (*value < 0) {
            find(line, systemText(Text::CheckNegative, systemText(name), text));
        }
        return value;
    }

    // Entries "name:tag...|;": the 32-character name of a ".tbi" file of the package folder.
    void checkPictures(std::size_t line, std::string_view pictures) {
        for (std::size_t at = 0, end; (end = pictures.find("|;", at)) != std::string_view::npos;
             at = end + 2) {
            const std::string file = std::string(pictures.substr(at, 32)) + ".tbi";
            checkPictureFile(line, folder_ / file, file);
        }
    }

    void checkPictureFile(std::size_t line, const fs::path& path, const std::string& name) {
        check_.pictures.push_back(path.native());
        // One open and a read of the first bytes: a package names tens of thousands of files.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat status {};
        char head[10] = {};
        const ssize_t read = fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)
                                 ? -1
                                 : ::pread(fd, head, sizeof head, 0);
        if (fd >= 0) {
            ::close(fd);
        }
        if (read < 0) {
            find(line, systemText(Text::CheckPictureMissing, name));
            return;
        }
        const std::string_view bytes(head, static_cast<std::size_t>(read));
        if (bytes.empty()) {
            find(line, systemText(Text::CheckPictureEmpty, name));
        } else if (imageTypeOf(bytes).ends_with(".JPG")) {
            find(line, systemText(Text::CheckNotAPicture, name));
        }
    }

    // Every local address ("file://...", for this machine or the importing one) names a file
    // of the package that is there.
    void checkDescription(std::size_t line, std::string_view desc) {
        std::size_t at = 0;
        while (const std::optional<PictureAddress> found = findPictureAddress(desc, at, folder_)) {
            at = found->end;
            check_.pictures.push_back(found->localFile.native());
            std::error_code error;
            if (!fs::is_regular_file(found->localFile, error)) {
                find(line, systemText(Text::CheckDescriptionPictureMissing,
                                      desc.substr(found->start, found->end - found->start)));
            }
        }
    }

    // "price:quantity:outer id:pid:vid;pid:vid;...;" per SKU, then ";": a SKU starts with a
    // piece of more than one ":", its properties' further pairs have one.
    void checkSkus(std::size_t line, std::string_view skus, std::optional<double> itemPrice) {
        struct Sku {
            std::string price, quantity, properties;
        };
        std::vector<Sku> parsed;
        for (std::string_view rest = skus; !rest.empty();) {
            const std::size_t end = std::min(rest.find(';'), rest.size());
            const std::string_view piece = rest.substr(0, end);
            rest.remove_prefix(std::min(end + 1, rest.size()));
            if (std::ranges::count(piece, ':') > 1) {
                const std::size_t first = piece.find(':');
                const std::size_t second = piece.find(':', first + 1);
                const std::size_t third = piece.find(':', second + 1);
                parsed.push_back({std::string(piece.substr(0, first)),
                                  std::string(piece.substr(first + 1, second - first - 1)),
                                  third == std::string_view::npos
                                      ? std::string()
                                      : std::string(piece.substr(third + 1))});
            } else if (!piece.empty() && !parsed.empty()) {
                parsed.back().properties += ";" + std::string(piece);
            }
        }
        std::set<std::string> combinations;
        std::optional<double> lowest;
        std::optional<double> highest;
        for (const Sku& sku : parsed) {
            const std::optional<double> price =
                checkAmount(line, sku.price, Text::CheckSkuPriceName);
            checkAmount(line, sku.quantity, Text::CheckSkuQuantityName);
            if (price) {
                lowest = std::min(lowest.value_or(*price), *price);
                highest = std::max(highest.value_or(*price), *price);
            }
            if (!sku.properties.empty() && !combinations.insert(sku.properties).second) {
                find(line, systemText(Text::CheckDuplicateSku, sku.properties));
            }
        }
        if (itemPrice && lowest && (*itemPrice < *lowest || *itemPrice > *highest)) {
            find(line, systemText(Text::CheckPriceOutsideSkus, writtenNumber(*itemPrice),
                                  writtenNumber(*lowest), writtenNumber(*highest)));
        }
    }

    static std::string writtenNumber(double value) {
        char text[32];
        const auto [end, error] = std::to_chars(text, text + sizeof text, value);
        return std::string(text, error == std::errc() ? end : text);
    }

    PackageReader reader_;
    fs::path folder_;
    ColumnPositions columns_{};
    PackageCheck check_;
    std::unordered_map<std::string, std::size_t> itemLines_;  // each item id's first line
};

}  // namespace

Result<PackageCheck> checkPackage(const fs::path& packageFile) {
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
    const PackageFinding& first = check.findings.front();
    return systemText(Text::PackageCheckFindings, check.findings.size(), first.line, first.what);
}

}  // namespace tavelund
