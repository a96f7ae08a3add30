#pragma once
// The item's description ("描述信息"): its text rewritten for the package and, when the seller
// wants it, the pictures it shows ("描述图片") downloaded into a folder of the item inside the
// package folder, with the description pointing at the local copies.

#include "api/XmlDocument.h"
#include "regex/RegexMatcher.h"
#include "export/DataPackage.h"
#include "export/ItemRecord.h"
#include "export/WorkerContext.h"

namespace tavelund {

// One per worker: it owns the worker's two matchers, one for the picture patterns and one for
// Chinese characters.
class DescriptionStage {
public:
    DescriptionStage();

    // Sets `record.desc` from the answer in `document`: the text rewritten (rewrittenDescription),
    // then, with description pictures on, the two passes over it (image tags
    // `<IMG .*?"http://(.*?)".*?>`, then backgrounds `background=""http://(.*?)""`), each visiting
    // the matches of the text as it stood when the pass began, and last the seller's replacement
    // pairs. The options are read once, as the stage starts.
    //
    // For a picture whose address without "http://" is u:
    // - the type download D is "http://" + u without any "amp;"; the content download is D as
    //   well with "taobao pictures only" on, otherwise E, which is D with each Chinese character
    //   (U+4E00 to U+9FA5) of u percent-encoded from its GBK bytes; when both are the same address
    //   the one download serves for both;
    // - the file is shortMd5Text(u) + "." + imageTypeOf(type download), in the folder named by the
    //   cleaned `record.title` without "/", "\", ".", "%" and spaces, which is created in the
    //   package folder when a pass finds a picture;
    // - content that came: the bytes are written and every "http://" + u (any letter case) in the
    //   description becomes the file's address (fileUrl); content that did not: the failure mode
    //   decides (keep the address; remove it; download once more and remove it if that fails too).
    //   An empty download never replaces a working address, with "taobao pictures only" on too;
    // - with "taobao pictures only" on, a picture whose u lacks "taobao" is left as it is.
    //
    // Waits at a pause point before each download and hands every download the job's cancel
    // token; returns false, leaving the rest, once a stop is requested.
    bool run(WorkerContext& context, const XmlDocument& document, ItemRecord& record,
             const DataPackage& package);

private:
    RegexMatcher pictureMatcher_;
    RegexMatcher chineseMatcher_;
};

}  // namespace tavelund
