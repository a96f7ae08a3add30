#pragma once
// Pictures made in code, for the cases a listing tool refuses: photographs of a few megabytes
// and thousands of pixels, WebP files, pictures with transparency. The same arguments always
// give the same bytes.

#include <string>
#include <string_view>
#include <utility>

namespace tavelund::sandbox {

enum class SampleFormat { Jpeg, Png, WebP };

// A `width` x `height` picture of coloured grain: `grain` pixels across each grain (1: noise, the
// largest files; more: smoother, smaller files, as a photograph). JPEG and WebP at `quality`;
// `alpha` adds a transparent band (PNG and WebP). Empty when the picture library cannot start.
std::string samplePicture(int width, int height, SampleFormat format, int grain = 1,
                          bool alpha = false, int quality = 95);

// The width and height `bytes` decode to; {0, 0} when they are no picture.
std::pair<int, int> decodedSize(std::string_view bytes);

}  // namespace tavelund::sandbox
