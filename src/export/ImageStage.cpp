#include "export/ImageStage.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>
#include <vector>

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

// The picture at `address`, asked for once more when the first download fails.
Result<std::string> downloadedTwice(WorkerContext& context, const std::string& address) {
    Result<std::string> bytes = context.fetchPicture(address);
    if (!bytes && !context.cancelToken.cancelled() && context.pausePoint()) {
        bytes = context.fetchPicture(address);
    }
    return bytes;
}

// Fails when a stop ended the stage; the pictures' files are written behind it, into `writes`.
Status downloadKind(WorkerContext& context, const XmlDocument& document, ItemRecord& record,
                    DataPackage& package, const PictureKind& kind, PendingWrites& writes) {
    const std::string caption = systemText(kind.caption);
    context.log.write(
        systemText(Text::PicturesStart, context.itemNumber, context.rowCount, caption));
    const int count = document.childCount(kind.listPath);
    const std::filesystem::path folder = package.packageFolder();
    const std::vector<int> order = placingOrder(document, kind, count);
    for (int number = 1; number <= count; ++number) {
        if (!context.pausePoint()) {
            return Failure{"stopped"};
        }
        context.log.write(systemText(Text::PictureDownloading, number, count, caption));
        const std::string picturePath =
            kind.listPath + "/@" + std::to_string(order[static_cast<std::size_t>(number - 1)]);
        const std::string address = document.text(picturePath + "/url");
        Result<std::string> bytes = downloadedTwice(context, address);
        if (context.cancelToken.cancelled()) {
            return Failure{"stopped"};
        }
        if (!bytes) {
            // The package does without it: no entry, no empty file.
            context.log.write(systemText(Text::PictureFailed, number, count, caption, address,
                                         utf8ToGbk(bytes.reason())));
            ++context.lostPictures;
            continue;
        }
        const std::string name = package.pictureNames().next(record.title, context.itemId);
        const std::filesystem::path file = folder / (name + ".tbi");
        writes.add("the picture", file,
                   package.storePicture(file, std::move(*bytes),
                                        context.options.exportOptions().fitPictures
                                            ? DataPackage::PictureUse::Listed
                                            : DataPackage::PictureUse::AsDownloaded));
        record.picture +=
            name + kind.entryTail(document, picturePath, number, context.packageVersion);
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
    PendingWrites writes;
    Status stored = downloadKind(context, document, record, package, mainPictures, writes);
    if (stored) {
        stored = downloadKind(context, document, record, package, propertyPictures, writes);
    }
    if (Status written = writes.wait(); !written) {
        // No entry may name a file the package does not have.
        record.picture.clear();
        return written;
    }
    return stored;
}

}  // namespace tavelund
