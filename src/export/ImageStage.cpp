#include "export/ImageStage.h"

#include "export/PictureFiles.h"
#include "text/Encoding.h"
#include "text/SystemTexts.h"

namespace tavelund {
namespace {

// One kind of picture: where the answer lists it, its caption in the log, and its entry in the
// picture text after the file name.
struct PictureKind {
    std::string listPath;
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

// False when a stop ended it.
bool downloadKind(WorkerContext& context, const XmlDocument& document, ItemRecord& record,
                  DataPackage& package, const PictureKind& kind) {
    const std::string caption = systemText(kind.caption);
    context.log.write(
        systemText(Text::PicturesStart, context.itemNumber, context.rowCount, caption));
    const int count = document.childCount(kind.listPath);
    const std::filesystem::path folder = gbkPath(package.packageFolder());
    for (int number = 1; number <= count; ++number) {
        if (!context.pausePoint()) {
            return false;
        }
        context.log.write(systemText(Text::PictureDownloading, number, count, caption));
        const std::string picturePath = kind.listPath + "/@" + std::to_string(number);
        const std::string name = package.pictureNames().next(record.title, context.itemId);
        record.picture +=
            name + kind.entryTail(document, picturePath, number, context.packageVersion);
        const std::string bytes =
            context.fetchPicture(document.text(picturePath + "/url")).valueOr({});
        // A picture that cannot be stored is not worth ending the item for.
        static_cast<void>(writePictureFile(folder / (name + ".tbi"), bytes));
    }
    context.log.write(
        systemText(Text::PicturesDone, context.itemNumber, context.rowCount, caption));
    return true;
}

}  // namespace

void ImageStage::run(WorkerContext& context, const XmlDocument& document, ItemRecord& record,
                     DataPackage& package) {
    record.picture.clear();
    const PictureKind mainPictures{"item_get_response/item/item_imgs", Text::MainPictures,
                                   mainEntryTail};
    const PictureKind propertyPictures{"item_get_response/item/prop_imgs", Text::PropertyPictures,
                                       propertyEntryTail};
    if (downloadKind(context, document, record, package, mainPictures)) {
        downloadKind(context, document, record, package, propertyPictures);
    }
}

}  // namespace tavelund
