#include "image/PictureFit.h"

#include <vips/vips.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <utility>

namespace tavelund {
namespace {

constexpr std::array kQualities{90, 80, 70};
// What a quality step's file weighs against quality 90's, for photographs: a step whose likely
// size is well over the limit is not tried.
constexpr std::array kShareOfFirstQuality{1.0, 0.65, 0.5};
constexpr int kSmallestLongSide = 800;
constexpr int kLeastLongSide = 16;

// libvips is started once per process; its cache of operations is off, as it would keep
// decoded pictures alive after their use.
Status startVips() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        started = VIPS_INIT("tavelund") == 0;
        if (started) {
            vips_cache_set_max(0);
        }
    });
    return started ? Status() : Status(Failure{"the picture library could not start"});
}

// The library's last error, taken off its buffer.
std::string vipsError() {
    std::string error = vips_error_buffer();
    vips_error_clear();
    while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) {
        error.pop_back();
    }
    return error.empty() ? "unknown error" : error;
}

// One reference to an image of the library, given back when it goes.
class Image {
public:
    explicit Image(VipsImage* image = nullptr) : image_(image) {}
    Image(Image&& other) noexcept : image_(std::exchange(other.image_, nullptr)) {}
    Image& operator=(Image&& other) noexcept {
        std::swap(image_, other.image_);
        return *this;
    }
    ~Image() {
        if (image_ != nullptr) {
            g_object_unref(image_);
        }
    }
    VipsImage* get() const { return image_; }
    int longSide() const {
        return std::max(vips_image_get_width(image_), vips_image_get_height(image_));
    }

private:
    VipsImage* image_;
};

// Transparency laid on white and the colours in sRGB (or grey), as a JPEG holds them.
Result<Image> saveable(Image image) {
    if (vips_image_hasalpha(image.get())) {
        VipsArrayDouble* white = vips_array_double_newv(1, 255.0);
        VipsImage* flat = nullptr;
        const int failed = vips_flatten(image.get(), &flat, "background", white, nullptr);
        vips_area_unref(VIPS_AREA(white));
        if (failed != 0) {
            return Failure{"cannot be decoded: " + vipsError()};
        }
        image = Image(flat);
    }
    const VipsInterpretation kind = vips_image_get_interpretation(image.get());
    if (kind != VIPS_INTERPRETATION_sRGB && kind != VIPS_INTERPRETATION_B_W) {
        VipsImage* converted = nullptr;
        if (vips_colourspace(image.get(), &converted, VIPS_INTERPRETATION_sRGB, nullptr) != 0) {
            return Failure{"cannot be decoded: " + vipsError()};
        }
        image = Image(converted);
    }
    return image;
}

// The whole picture, read as a stream. `bytes` must outlive the image.
Result<Image> wholePicture(std::string_view bytes) {
    VipsImage* image = vips_image_new_from_buffer(bytes.data(), bytes.size(), "", "access",
                                                  VIPS_ACCESS_SEQUENTIAL, nullptr);
    if (image == nullptr) {
        return Failure{"cannot be decoded: " + vipsError()};
    }
    return saveable(Image(image));
}

// The picture within `longSide` pixels each way, shrunk while it is read.
Result<Image> smallerPicture(std::string_view bytes, int longSide) {
    VipsImage* image = nullptr;
    if (vips_thumbnail_buffer(const_cast<char*>(bytes.data()), bytes.size(), &image, longSide,
                              "height", longSide, "size", VIPS_SIZE_DOWN, "no_rotate", TRUE,
                              nullptr) != 0) {
        return Failure{"cannot be decoded: " + vipsError()};
    }
    return saveable(Image(image));
}

Result<std::string> jpegOf(const Image& image, int quality) {
    void* buffer = nullptr;
    std::size_t length = 0;
    if (vips_jpegsave_buffer(image.get(), &buffer, &length, "Q", quality, "strip", TRUE,
                             "optimize_coding", TRUE, nullptr) != 0) {
        return Failure{"cannot be decoded: " + vipsError()};
    }
    std::string jpeg(static_cast<const char*>(buffer), length);
    g_free(buffer);
    return jpeg;
}

PictureSize sizeOf(std::size_t bytes, const Image& image) {
    return {bytes, vips_image_get_width(image.get()), vips_image_get_height(image.get())};
}

// The next long side to try after a file of `weight` bytes at `longSide`: the file shrinks with
// the pixels, so the side with the square root of the share over, a tenth below the limit.
int nextLongSide(int longSide, int originalLongSide, double weight, std::size_t limit) {
    const double share = std::sqrt(0.9 * static_cast<double>(limit) / weight);
    int next = static_cast<int>(std::floor(longSide * std::min(share, 0.95)));
    if (next < kSmallestLongSide && longSide > kSmallestLongSide &&
        originalLongSide > kSmallestLongSide) {
        next = kSmallestLongSide;
    }
    return next;
}

// What the whole picture likely weighs as a JPEG at quality 90: a JPEG about four fifths of
// itself (sellers' photographs come at 95 or more), a WebP a third more; 0, to be measured, for
// the rest.
double likelyFirstWeight(PictureFormat format, std::size_t bytes) {
    switch (format) {
        case PictureFormat::Jpeg:
            return 0.8 * static_cast<double>(bytes);
        case PictureFormat::WebP:
            return 1.3 * static_cast<double>(bytes);
        default:
            return 0;
    }
}

// A quality step of the whole picture, or a failure that says why.
struct Attempt {
    std::string jpeg;
    Image image;
};

Result<Attempt> wholeAt(std::string_view bytes, int quality) {
    Result<Image> image = wholePicture(bytes);
    if (!image) {
        return Failure{image.reason()};
    }
    Result<std::string> jpeg = jpegOf(*image, quality);
    if (!jpeg) {
        return Failure{jpeg.reason()};
    }
    return Attempt{std::move(*jpeg), std::move(*image)};
}

}  // namespace

PictureFormat pictureFormatOf(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xD8\xFF")) {
        return PictureFormat::Jpeg;
    }
    if (bytes.starts_with("\x89PNG\r\n\x1A\n")) {
        return PictureFormat::Png;
    }
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) {
        return PictureFormat::Gif;
    }
    if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") {
        return PictureFormat::WebP;
    }
    return PictureFormat::Other;
}

bool fitsListingTool(std::string_view bytes) {
    const PictureFormat format = pictureFormatOf(bytes);
    return bytes.size() <= kListedPictureLimit &&
           (format == PictureFormat::Jpeg || format == PictureFormat::Png ||
            format == PictureFormat::Gif);
}

Result<FittedPicture> fitPicture(std::string bytes, std::size_t limit) {
    FittedPicture fitted;
    fitted.before.bytes = bytes.size();
    const PictureFormat format = pictureFormatOf(bytes);
    if (bytes.size() <= limit && format != PictureFormat::WebP && format != PictureFormat::Other) {
        fitted.after = fitted.before;
        fitted.bytes = std::move(bytes);
        return fitted;
    }
    if (Status started = startVips(); !started) {
        return Failure{started.reason()};
    }
    fitted.reencoded = true;
    // The header alone: the size, and whether the bytes are a picture at all.
    Result<Image> header = wholePicture(bytes);
    if (!header) {
        return Failure{header.reason()};
    }
    fitted.before = sizeOf(bytes.size(), *header);
    // What quality 90 likely weighs: measured once tried; before that told by the file, so that
    // a picture far over the limit is not encoded whole in vain.
    double firstWeight = likelyFirstWeight(format, bytes.size());
    double weightAtLast = firstWeight * kShareOfFirstQuality.back();
    for (std::size_t step = 0; step < kQualities.size(); ++step) {
        if (firstWeight * kShareOfFirstQuality[step] > 1.1 * static_cast<double>(limit)) {
            continue;
        }
        Result<Attempt> attempt = wholeAt(bytes, kQualities[step]);
        if (!attempt) {
            return Failure{attempt.reason()};
        }
        const auto weight = static_cast<double>(attempt->jpeg.size());
        if (attempt->jpeg.size() <= limit) {
            fitted.after = sizeOf(attempt->jpeg.size(), attempt->image);
            fitted.bytes = std::move(attempt->jpeg);
            return fitted;
        }
        firstWeight = weight / kShareOfFirstQuality[step];
        weightAtLast = firstWeight * kShareOfFirstQuality.back();
    }
    const int originalLongSide = std::max(fitted.before.width, fitted.before.height);
    for (int longSide = originalLongSide;;) {
        longSide = nextLongSide(longSide, originalLongSide, weightAtLast, limit);
        if (longSide < kLeastLongSide) {
            return Failure{"cannot be made smaller than " + std::to_string(limit) + " bytes"};
        }
        Result<Image> image = smallerPicture(bytes, longSide);
        if (!image) {
            return Failure{image.reason()};
        }
        Result<std::string> jpeg = jpegOf(*image, kQualities.back());
        if (!jpeg) {
            return Failure{jpeg.reason()};
        }
        if (jpeg->size() <= limit) {
            fitted.after = sizeOf(jpeg->size(), *image);
            fitted.bytes = std::move(*jpeg);
            return fitted;
        }
        weightAtLast = static_cast<double>(jpeg->size());
        longSide = image->longSide();
    }
}

}  // namespace tavelund
