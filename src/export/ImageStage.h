#pragma once
// The item's main pictures ("宝贝主图") and sales-property pictures ("销售属性图片"): downloaded
// one after another into the package folder as ".tbi" files, and listed in the record's picture
// text.

#include "api/XmlDocument.h"
#include "export/DataPackage.h"
#include "export/ItemRecord.h"
#include "export/ItemStages.h"

namespace tavelund {

class ImageStage {
public:
    // Sets `record.picture` from the pictures of the answer in `document`, main pictures first,
    // and writes each download (empty when it failed) to the package folder under a name of
    // `package.pictureNames()`, each downloaded through `context.fetchPicture`. The version's tags
    // come from `context.packageVersion`. Waits at a pause point before each download and leaves
    // the rest once a stop is requested.
    static void run(WorkerContext& context, const XmlDocument& document, ItemRecord& record,
                    DataPackage& package);
};

}  // namespace tavelund
