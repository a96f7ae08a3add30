/*
 * Makes noisy pictures of a given size and format with libvips, and reads the size of encoded
 * ones. Three separately seeded noise channels, with an alpha channel where wanted, are joined,
 * marked as sRGB and encoded in memory. libvips computes pixels on demand, so most of the work
 * happens while saving. Failures come back as an empty string or a size of 0 x 0, and the images
 * made up to then are released together.
 */
#include "sandbox/SamplePictures.h"

#include <vips/vips.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace tavelund::sandbox {
namespace {

bool startVips() {
    static std::once_flag once;
    static bool started = false;
    // Runs once for all threads. The result is kept, so a failed start is not tried again.
    std::call_once(once, [] { started = VIPS_INIT("tavelund-sandbox") == 0; });
    return started;
}

// The images made on the way, given back together.
class Images {
public:
    ~Images() {
        for (VipsImage* image : images_) {
            g_object_unref(image);
        }
    }
    // Takes over the caller's reference and hands the pointer back, null included, so it can wrap
    // an argument of the next call. Keep an image once only, since each entry is released once.
    VipsImage* keep(VipsImage* image) {
        if (image != nullptr) {
            images_.push_back(image);
        }
        return image;
    }

private:
    std::vector<VipsImage*> images_;
};

// Grain of one colour channel: noise drawn at a `grain`-th of the size (seeded, so the same
// arguments give the same picture), then enlarged.
VipsImage* channel(Images& images, int width, int height, int grain, int seed) {
    const int small = std::max(1, grain);
    VipsImage* noise = nullptr;
    // Rounded up so that the enlarged noise covers the whole picture: width 3000 with grain 11
    // gives 273 columns, enlarged to 3003 and cropped to 3000 below.
    if (vips_gaussnoise(&noise, (width + small - 1) / small, (height + small - 1) / small, "sigma",
                        50.0, "mean", 128.0, "seed", seed, nullptr) != 0) {
        return nullptr;
    }
    images.keep(noise);
    VipsImage* wide = noise;
    // At grain 1 `wide` is still `noise`, which is already kept; keeping it again would release it
    // twice.
    if (small > 1) {
        if (vips_resize(noise, &wide, small, "kernel", VIPS_KERNEL_LINEAR, nullptr) != 0) {
            return nullptr;
        }
        images.keep(wide);
    }
    VipsImage* cut = nullptr;
    if (vips_crop(wide, &cut, 0, 0, width, height, nullptr) != 0) {
        return nullptr;
    }
    images.keep(cut);
    VipsImage* bytes = nullptr;
    // The noise is floating point and strays outside 0 to 255; the cast clips it to bytes.
    if (vips_cast_uchar(cut, &bytes, nullptr) != 0) {
        return nullptr;
    }
    return images.keep(bytes);
}

// An alpha channel: opaque but for a transparent band across the top fifth.
VipsImage* alphaChannel(Images& images, int width, int height) {
    VipsImage* places = nullptr;
    VipsImage* rows = nullptr;
    VipsImage* alpha = nullptr;
    // vips_xyz gives each pixel its x and y, and band 1 is y. The comparison yields 255 where it
    // holds and 0 elsewhere: at height 100, rows 0 to 19 are transparent and row 20 onwards
    // opaque. Each step runs only if the one before succeeded.
    if (vips_xyz(&places, width, height, nullptr) != 0 ||
        vips_extract_band(images.keep(places), &rows, 1, nullptr) != 0 ||
        vips_relational_const1(images.keep(rows), &alpha, VIPS_OPERATION_RELATIONAL_MOREEQ,
                               height / 5.0, nullptr) != 0) {
        return nullptr;
    }
    return images.keep(alpha);
}

std::string saved(VipsImage* image, SampleFormat format, int quality) {
    void* buffer = nullptr;
    std::size_t length = 0;
    int failed = 0;
    switch (format) {
        case SampleFormat::Jpeg:
            failed = vips_jpegsave_buffer(image, &buffer, &length, "Q", quality, nullptr);
            break;
        case SampleFormat::Png:
            // PNG is lossless, so `quality` plays no part; level 1 favours speed over size.
            failed = vips_pngsave_buffer(image, &buffer, &length, "compression", 1, nullptr);
            break;
        case SampleFormat::WebP:
            failed = vips_webpsave_buffer(image, &buffer, &length, "Q", quality, nullptr);
            break;
    }
    if (failed != 0) {
        return {};
    }
    // The buffer comes from libvips' allocator and is the caller's to free, so the bytes are
    // copied out first.
    std::string bytes(static_cast<const char*>(buffer), length);
    g_free(buffer);
    return bytes;
}

}  // namespace

std::string samplePicture(int width, int height, SampleFormat format, int grain, bool alpha,
                          int quality) {
    if (!startVips()) {
        return {};
    }
    Images images;
    std::vector<VipsImage*> bands;
    for (int seed = 1; seed <= 3; ++seed) {
        // A seed per channel makes the noise coloured instead of grey: grain 4 gives 7923, 15842
        // and 23761.
        bands.push_back(channel(images, width, height, grain, seed * 7919 + grain));
    }
    // JPEG cannot hold alpha, so the request for it is ignored there.
    if (alpha && format != SampleFormat::Jpeg) {
        bands.push_back(alphaChannel(images, width, height));
    }
    // One check covers every band, as a channel that failed is null; it must come before the join
    // reads them.
    if (std::ranges::count(bands, nullptr) != 0) {
        return {};
    }
    VipsImage* picture = nullptr;
    if (vips_bandjoin(bands.data(), &picture, static_cast<int>(bands.size()), nullptr) != 0) {
        return {};
    }
    images.keep(picture);
    VipsImage* colour = nullptr;
    // Changes only how the bands are to be understood, not the pixels.
    if (vips_copy(picture, &colour, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr) != 0) {
        return {};
    }
    return saved(images.keep(colour), format, quality);
}

std::pair<int, int> decodedSize(std::string_view bytes) {
    if (!startVips()) {
        return {0, 0};
    }
    // libvips reads the header here and leaves the pixels until they are needed, so a size is no
    // proof that the pixel data is whole. It does not copy the buffer, which must outlive the
    // image.
    VipsImage* image = vips_image_new_from_buffer(bytes.data(), bytes.size(), "", nullptr);
    if (image == nullptr) {
        // Error texts pile up in a buffer of libvips; an unreadable picture is an expected answer
        // here, so its text is dropped.
        vips_error_clear();
        return {0, 0};
    }
    const std::pair<int, int> size{vips_image_get_width(image), vips_image_get_height(image)};
    g_object_unref(image);
    return size;
}

}  // namespace tavelund::sandbox
