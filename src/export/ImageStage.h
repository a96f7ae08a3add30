#pragma once
// The item's main pictures ("宝贝主图") and sales-property pictures ("销售属性图片"): downloaded
// into the package folder as ".tbi" files, up to `context.picturesAtOnce` at once, and listed in
// the record's picture text in their order.

#include "api/XmlDocument.h"
#include "export/DataPackage.h"
#include "export/ItemRecord.h"
#include "export/ItemStages.h"

namespace tavelund {

class ImageStage {
public:
    // Sets `record.picture` from the pictures of the answer in `document`, main pictures first:
    // each is downloaded (once more when that fails; several at once in the context's burst,
    // else through `context.fetchPicture`) and written to the package folder under a name of
    // `package.pictureNames()`. A picture that cannot be had is left out of the text, with no
    // file, a log line naming its address and why, and one more `context.lostPictures`. The
    // version's tags come from `context.packageVersion`. Waits at a pause point before taking
    // each picture; the log's lines come in the pictures' order however the downloads end. Fails
    // when a picture cannot be written (the item cannot go into the package whole) and when a stop
    // ends the stage.
    static Status run(WorkerContext& context, const XmlDocument& document, ItemRecord& record,
                      DataPackage& package);
};

}  // namespace tavelund
