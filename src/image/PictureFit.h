#pragma once
// Main and property pictures made to fit the listing tool: it takes JPEG, PNG and GIF files of at
// most 500 KB and refuses the rest, so a picture beyond that is decoded and written anew as a
// JPEG at the highest quality that fits, made smaller only when no quality step does.

#include <cstddef>
#include <string>
#include <string_view>

#include "text/Result.h"

namespace tavelund {

// The largest picture file the listing tool takes ("图片大小不能超过500K").
constexpr std::size_t kListedPictureLimit = 500 * 1024;

// A picture's format as its first bytes tell it (never by a file name or a served type: shops
// serve WebP under ".jpg").
enum class PictureFormat { Jpeg, Png, Gif, WebP, Other };
PictureFormat pictureFormatOf(std::string_view bytes);

// Whether the listing tool takes the file as it is: JPEG, PNG or GIF of at most the limit.
bool fitsListingTool(std::string_view bytes);

struct PictureSize {
    std::size_t bytes = 0;
    int width = 0;  // 0 when the picture was not decoded
    int height = 0;
};

struct FittedPicture {
    std::string bytes;
    bool reencoded = false;
    PictureSize before;
    PictureSize after;
};

// `bytes` as they are when the tool takes them; otherwise a JPEG of at most `limit` bytes: the
// whole picture at quality 90, 80 or 70, the first that fits, else made smaller keeping its
// aspect ratio, at quality 70, down to 800 pixels on the long side and below that only when
// nothing larger fits. Transparency is laid on white, other colour spaces become sRGB. Fails,
// saying why, when the bytes cannot be decoded as a picture. Decodes as a stream (shrinking
// while loading where the format allows), so a large picture never lies whole in memory.
Result<FittedPicture> fitPicture(std::string bytes, std::size_t limit = kListedPictureLimit);

}  // namespace tavelund
