#include "export/ImageStage.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>
#include <vector>

#include "export/PictureDownloads.h"
#include "export/PictureFiles.h"
#include "export/PictureWriter.h"
#include "text/Encoding.h"
#include "text/SystemTexts.h"

namespace tavelund {
namespace {

// One kind of picture: where the answer lists it, its caption in the log, and its entry in the
// picture text after the file name.
struct PictureKind {
    std::string listPath;
    bool byPosition;  // placed by their "position" rather than by the order of the answer
    Text caption;
    std::string (*entryTail)(const XmlDocument&, const std::string& picturePath, int number,
                             int packageVersion);
};

std::string mainEntryTail(const XmlDocument&, const std::string&, int number, int version) {
    return (version == 4 ? ":0:" : ":1:") + std::to_string(number - 1) + ":|;";
}

std::string propertyEntryTail(const XmlDocument& document, const std::string& picturePath, int,
                              int version) {
    return (version == 4 ? ":1:0:" : ":2:0:") + document.text(picturePath + "/properties") + "|;";
}

// The element numbers of the list's pictures in the order they are placed: by the number in
// their "position" when `byPosition` (the gateway lists them in no promised order; the main
// picture is the one at position 0), ties and pictures without one keeping the answer's order
// after those with one.
std::vector<int> placingOrder(const XmlDocument& document, const PictureKind& kind, int count) {
    std::vector<std::pair<long long, int>> places;
    for (int number = 1; number <= count; ++number) {
        long long position = std::numeric_limits<long long>::max();
        if (kind.byPosition) {
            const std::string text =
                document.text(kind.listPath + "/@" + std::to_string(number) + "/position");
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), position);
            if (error != std::errc() || end != text.data() + text.size()) {
                position = std::numeric_limits<long long>::max();
            }
        }
        places.emplace_back(position, number);
    }
    std::ranges::stable_sort(places, {}, &std::pair<long long, int>::first);
    std::vector<int> order;
    for (const auto& place : places) {
        order.push_back(place.second);
    }
    return order;
}

// A kind's pictures in their placing order: where each sits in the answer, and its address.
struct PlacedPictures {
    const PictureKind& kind;
    std::vector<std::string> paths;
    std::vector<std::string> addresses;
};

PlacedPictures placedPictures(const XmlDocument& document, const PictureKind& kind) {
    PlacedPictures placed{kind, {}, {}};
    const int count = document.childCount(kind.listPath);
    for (const int number : placingOrder(document, kind, count)) {
        placed.paths.push_back(kind.listPath + "/@" + std::to_string(number));
        placed.addresses.push_back(document.text(placed.paths.back() + "/url"));
    }
    return placed;
}

// The one place a main or property picture's file is handed to the package: recorded, then
// written behind the downloads, into `writes`.
void writePicture(DataPackage& package, PendingWrites& writes, const std::filesystem::path& file,
                  std::string bytes, DataPackage::PictureUse use) {
    writes.add("the picture", file, package.storePicture(file, std::move(bytes), use));
}

// Takes the kind's pictures from `ahead`, the first at `first`. Fails when a stop ended the
// stage; the pictures' files are written behind it, for `use`, into `writes`.
Status downloadKind(WorkerContext& context, const XmlDocument& document, ItemRecord& record,
                    DataPackage& package, const PlacedPictures& pictures, PicturesAhead& ahead,
                    std::size_t first, DataPackage::PictureUse use, PendingWrites& writes) {
    const std::string caption = systemText(pictures.kind.caption);
    context.log.write(
        systemText(Text::PicturesStart, context.itemNumber, context.rowCount, caption));
    const int count = static_cast<int>(pictures.paths.size());
    const std::filesystem::path folder = package.packageFolder();
    for (int number = 1; number <= count; ++number) {
        if (!context.pausePoint()) {
            return Failure{"stopped"};
        }
        context.log.write(systemText(Text::PictureDownloading, number, count, caption));
        const auto index = static_cast<std::size_t>(number - 1);
        Result<std::string> bytes = ahead.take(first + index);
        if (context.cancelToken.cancelled()) {
            return Failure{"stopped"};
        }
        if (!bytes) {
            // The package does without it: no entry, no empty file.
            context.log.write(systemText(Text::PictureFailed, number, count, caption,
                                         pictures.addresses[index], utf8ToGbk(bytes.reason())));
            ++context.lostPictures;
            continue;
        }
        const std::string name = package.pictureNames().next(record.title, context.itemId);
        writePicture(package, writes, folder / (name + ".tbi"), std::move(*bytes), use);
        record.picture += name + pictures.kind.entryTail(document, pictures.paths[index], number,
                                                         context.packageVersion);
    }
    context.log.write(
        systemText(Text::PicturesDone, context.itemNumber, context.rowCount, caption));
    return {};
}

}  // namespace

Status ImageStage::run(WorkerContext& context, const XmlDocument& document, ItemRecord& record,
                       DataPackage& package) {
    record.picture.clear();
    const PictureKind mainPictures{"item_get_response/item/item_imgs", true, Text::MainPictures,
                                   mainEntryTail};
    const PictureKind propertyPictures{"item_get_response/item/prop_imgs", false,
                                       Text::PropertyPictures, propertyEntryTail};
    const PlacedPictures main = placedPictures(document, mainPictures);
    const PlacedPictures property = placedPictures(document, propertyPictures);
    std::vector<std::string> addresses = main.addresses;
    addresses.insert(addresses.end(), property.addresses.begin(), property.addresses.end());
    // Read once for the item: the options come as a copy of them all.
    const DataPackage::PictureUse use = context.options.exportOptions().fitPictures
                                            ? DataPackage::PictureUse::Listed
                                            : DataPackage::PictureUse::AsDownloaded;
    PendingWrites writes;
    Status stored = [&] {
        // Both kinds' pictures are one burst; the writes outlive it, and it ends (every download
        // still running with it) before the stage waits for them.
        PicturesAhead ahead(context, std::move(addresses), PicturesAhead::Tries::Twice);
        Status done = downloadKind(context, document, record, package, main, ahead, 0, use, writes);
        if (done) {
            done = downloadKind(context, document, record, package, property, ahead,
                                main.addresses.size(), use, writes);
        }
        return done;
    }();
    if (Status written = writes.wait(); !written) {
        // No entry may name a file the package does not have.
        record.picture.clear();
        return written;
    }
    return stored;
}

}  // namespace tavelund
