#pragma once
// The item's description ("描述信息"): its text rewritten for the package and, when the seller
// wants it, the pictures it shows ("描述图片") downloaded into a folder of the item inside the
// package folder, with the description pointing at the local copies.

#include "api/XmlDocument.h"
#include "export/DataPackage.h"
#include "export/ItemRecord.h"
#include "export/ItemStages.h"
#include "regex/RegexMatcher.h"

namespace tavelund {

// The description as the answer holds it (GBK, entities as written), made fit for its quoted CSV
// field: every double quote doubled, then, in this order and with case, every "&quot;" by two
// double quotes, "," by "，", "&lt;" by "<", "&gt;" by ">", "&amp;nbsp;" by a space,
// "&amp;ldquo;" by "“", "&amp;rdquo;" by "”", "&amp;hellip;" by "…", and every CR LF pair
// removed.
//
// Quotes are doubled first, before "&quot;" adds doubled ones, so that every quote of the result
// is doubled whichever form the answer used: a CDATA description's raw quotes would otherwise end
// the field early, and doubling at the end could no longer tell a raw quote pair (as in alt="")
// from a decoded "&quot;". A description written with entities carries no raw quotes and comes
// out exactly as the replacements alone make it; the picture patterns, which expect doubled
// quotes, then see the tags of both forms alike.
std::string rewrittenDescription(std::string_view desc);

// One per worker: it owns the worker's two matchers, one for the picture patterns and one for
// Chinese characters.
class DescriptionStage {
public:
    DescriptionStage();

    // Sets `record.desc` from the answer in `document`: the text rewritten (rewrittenDescription),
    // then, with description pictures on, the two passes over it (image tags
    // `<IMG .*?"http://(.*?)".*?>`, then backgrounds `background=""http://(.*?)""`), each visiting
    // the matches of the text as it stood when the pass began, and last the seller's replacement
    // pairs, with the quotes of their texts doubled as the description's are (so every quote of
    // `record.desc` stays doubled). The options are read once, as the stage starts.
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
    //   description becomes the file's address (descriptionPictureAddress: its own, or the one
    //   it will have under `context.importFolder`); content that did not: the failure mode
    //   decides (keep the address; remove it; download once more and remove it if that fails too).
    //   An empty download never replaces a working address, with "taobao pictures only" on too;
    // - with "taobao pictures only" on, a picture whose u lacks "taobao" is left as it is.
    //
    // Up to `context.picturesAtOnce` of a pass's downloads are on their way at once in the
    // context's burst (PicturesAhead; one at a time through `context.fetchPicture` without
    // one), a retry made at its picture's turn (through `context.fetchPicture`)
    // included, while the pictures are handled, logged and written in their order as they would
    // be one download after another. A picture whose content cannot be had is logged with its
    // address and the reason, counted in `context.lostPictures`, and left to the failure mode.
    // Waits at a pause point before each download. Fails when a picture cannot be written (the
    // description would point at a file the package lacks) and when a stop ends the stage.
    Status run(WorkerContext& context, const XmlDocument& document, ItemRecord& record,
               DataPackage& package);

private:
    RegexMatcher pictureMatcher_;
    RegexMatcher chineseMatcher_;
};

}  // namespace tavelund
