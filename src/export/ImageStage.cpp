#include "export/ImageStage.h"

#include "export/PictureFile.h"
#include "net/FetchBytes.h"
#include "text/Encoding.h"

namespace tavelund {
namespace {

const std::string kLineEnd = "\r\n";

struct Texts {
    std::string startDownload = utf8ToGbk("  开始下载 第：");
    std::string downloading = utf8ToGbk("  正在下载 第：");
    std::string downloaded = utf8ToGbk("  下载完毕 第：");
    std::string items = utf8ToGbk("  个宝贝   ");
    std::string pictures = utf8ToGbk("  张 ");
    std::string mainPictures = utf8ToGbk("宝贝主图数据");
    std::string propertyPictures = utf8ToGbk("销售属性图片数据");
    std::string exclamation = utf8ToGbk("！");
};

const Texts& texts() {
    static const Texts instance;
    return instance;
}

// One kind of picture: where the answer lists it, its caption in the log, and its entry in the
// picture text after the file name.
struct PictureKind {
    std::string listPath;
    const std::string& caption;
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

bool downloadKind(WorkerContext& context, const XmlDocument& document, ItemRecord& record,
                  DataPackage& package, const PictureKind& kind) {
    const Texts& t = texts();
    const std::string item = std::to_string(context.itemNumber) + "/" +
                             std::to_string(context.rowCount) + t.items + kind.caption +
                             t.exclamation + kLineEnd;
    context.log.write(t.startDownload + item);
    const int count = document.childCount(kind.listPath);
    const std::filesystem::path folder = gbkPath(package.packageFolder());
    for (int number = 1; number <= count; ++number) {
        if (!context.pausePoint()) {
            return false;
        }
        context.log.write(t.downloading + std::to_string(number) + "/" + std::to_string(count) +
                          t.pictures + kind.caption + "... " + kLineEnd);
        const std::string picturePath = kind.listPath + "/@" + std::to_string(number);
        const std::string name = package.pictureNames().next(record.title, context.itemId);
        record.picture +=
            name + kind.entryTail(document, picturePath, number, context.packageVersion);
        writePictureFile(folder / (name + ".tbi"),
                         fetchBytes(document.text(picturePath + "/url"), &context.cancelToken));
    }
    context.log.write(t.downloaded + item);
    return true;
}

}  // namespace

bool ImageStage::run(WorkerContext& context, const XmlDocument& document, ItemRecord& record,
                     DataPackage& package) {
    const Texts& t = texts();
    record.picture.clear();
    const PictureKind mainPictures{"item_get_response/item/item_imgs", t.mainPictures,
                                   mainEntryTail};
    const PictureKind propertyPictures{"item_get_response/item/prop_imgs", t.propertyPictures,
                                       propertyEntryTail};
    return downloadKind(context, document, record, package, mainPictures) &&
           downloadKind(context, document, record, package, propertyPictures);
}

}  // namespace tavelund
