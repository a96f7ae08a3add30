/*
 * Checks the fitting of pictures to a listing tool that takes only certain formats up to a size
 * limit. A picture that already fits passes through untouched; another is re-encoded as JPEG,
 * first at lower quality and then at smaller dimensions, with its shape kept. Sample pictures are
 * generated, and results are decoded again instead of trusting the reported sizes.
 */
#include "image/PictureFit.h"

#include <gtest/gtest.h>

#include <utility>

#include "sandbox/SamplePictures.h"

namespace tavelund {
namespace {

using sandbox::decodedSize;
using sandbox::SampleFormat;
using sandbox::samplePicture;

TEST(PictureFormat, IsToldByTheFirstBytes) {
    using namespace std::string_view_literals;
    EXPECT_EQ(pictureFormatOf("\xFF\xD8\xFF\xE0"), PictureFormat::Jpeg);
    EXPECT_EQ(pictureFormatOf("\x89PNG\r\n\x1A\n...."), PictureFormat::Png);
    EXPECT_EQ(pictureFormatOf("GIF89a.."), PictureFormat::Gif);
    // The sv suffix keeps the zero bytes; as an ordinary literal the text would end after five
    // bytes, before the WEBP mark.
    EXPECT_EQ(pictureFormatOf("RIFF\x10\0\0\0WEBPVP8 "sv), PictureFormat::WebP);
    // RIFF is a container for several formats, so the first four bytes are not enough: the mark at
    // offset 8 decides.
    EXPECT_EQ(pictureFormatOf("RIFF\x10\0\0\0AVI LIST"sv), PictureFormat::Other);
    EXPECT_EQ(pictureFormatOf("<html><body>404</body></html>"), PictureFormat::Other);
    EXPECT_EQ(pictureFormatOf(""), PictureFormat::Other);
}

TEST(PictureFit, LeavesAPictureTheToolTakesAsItIs) {
    const std::string jpeg = samplePicture(300, 200, SampleFormat::Jpeg, 4);
    // Makes sure the sample really needs no work, or the test would show nothing.
    ASSERT_LE(jpeg.size(), kListedPictureLimit);
    const Result<FittedPicture> fitted = fitPicture(jpeg);
    ASSERT_TRUE(fitted) << fitted.reason();
    EXPECT_FALSE(fitted->reencoded);
    // The very same bytes, because encoding a JPEG again would lose quality for no gain.
    EXPECT_EQ(fitted->bytes, jpeg);
}

// Over the limit, in a format the tool refuses, or both: a JPEG under the limit that decodes
// to a picture of the same shape.
struct RefusedPicture {
    const char* name;
    int width;
    int height;
    SampleFormat format;
    int grain;
    bool alpha;
    bool keepsItsSize;  // the quality steps alone make it fit
};

class PictureFitOfRefused : public testing::TestWithParam<RefusedPicture> {};

TEST_P(PictureFitOfRefused, ComesOutAJpegUnderTheLimitOfTheSameShape) {
    const RefusedPicture& sample = GetParam();
    const std::string bytes =
        samplePicture(sample.width, sample.height, sample.format, sample.grain, sample.alpha);
    // The sample must be one that is refused, or the checks below would pass through the untouched
    // path.
    ASSERT_FALSE(fitsListingTool(bytes)) << bytes.size();

    const Result<FittedPicture> fitted = fitPicture(bytes);
    ASSERT_TRUE(fitted) << fitted.reason();
    EXPECT_TRUE(fitted->reencoded);
    EXPECT_EQ(pictureFormatOf(fitted->bytes), PictureFormat::Jpeg);
    EXPECT_LE(fitted->bytes.size(), kListedPictureLimit);
    EXPECT_TRUE(fitsListingTool(fitted->bytes));
    // Sizes are read from the decoded result, so the reported ones are checked against the picture
    // itself. The shape may be off by 1 / height, which is one pixel of width: 3000x2000 brought
    // to a height of 800 may be 1199 to 1201 wide.
    const auto [width, height] = decodedSize(fitted->bytes);
    EXPECT_EQ(width, fitted->after.width);
    EXPECT_EQ(height, fitted->after.height);
    EXPECT_EQ(fitted->before.width, sample.width);
    EXPECT_EQ(fitted->before.height, sample.height);
    EXPECT_EQ(fitted->before.bytes, bytes.size());
    EXPECT_EQ(fitted->after.bytes, fitted->bytes.size());
    // The aspect ratio kept to the pixel.
    EXPECT_NEAR(static_cast<double>(width) / height,
                static_cast<double>(sample.width) / sample.height, 1.0 / height);
    if (sample.keepsItsSize) {
        EXPECT_EQ(width, sample.width);
    } else {
        // The larger samples have to shrink, but their longer side stays at 800 pixels or more as
        // long as that can fit.
        EXPECT_GE(std::max(width, height), 800);
        EXPECT_LT(width, sample.width);
    }
}

// The name of each sample becomes part of its test's name, so it must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureFitOfRefused,
    testing::Values(
        RefusedPicture{"SmallWebP", 400, 300, SampleFormat::WebP, 8, false, true},
        RefusedPicture{"WebPWithTransparency", 500, 400, SampleFormat::WebP, 8, true, true},
        RefusedPicture{"LargePhotograph", 3000, 2000, SampleFormat::Jpeg, 6, false, false},
        RefusedPicture{"LargeWebP", 2400, 3000, SampleFormat::WebP, 6, false, false},
        RefusedPicture{"PngOverTheLimit", 700, 500, SampleFormat::Png, 1, true, true}),
    [](const testing::TestParamInfo<RefusedPicture>& info) { return info.param.name; });

TEST(PictureFit, GoesBelowTheSmallestSideOnlyWhenNothingElseFits) {
    // Noise: even 800 pixels at quality 70 weigh more than the limit.
    const std::string noise = samplePicture(1200, 900, SampleFormat::Jpeg, 1);
    // A limit of 100 KB is passed in place of the usual one, so that this noise cannot fit at 800
    // pixels.
    const Result<FittedPicture> fitted = fitPicture(noise, 100 * 1024);
    ASSERT_TRUE(fitted) << fitted.reason();
    EXPECT_LE(fitted->bytes.size(), 100u * 1024);
    // At 1200x900 the width is the longer side, so a width below 800 means the smallest side was
    // given up. The shape of 4 to 3 still has to hold.
    EXPECT_LT(fitted->after.width, 800);
    EXPECT_NEAR(static_cast<double>(fitted->after.width) / fitted->after.height, 4.0 / 3,
                1.0 / fitted->after.height);
}

TEST(PictureFit, FailsOnBytesThatAreNoPicture) {
    // A web page, nothing at all, and a WebP cut off after 40 bytes. The last still begins like a
    // WebP, so telling the format is not enough and the decoding itself must fail.
    for (const std::string& bytes :
         {std::string("<html><body>404 Not Found</body></html>"), std::string(),
          samplePicture(600, 600, SampleFormat::WebP, 4).substr(0, 40)}) {
        const Result<FittedPicture> fitted = fitPicture(bytes);
        ASSERT_FALSE(fitted);
        EXPECT_TRUE(fitted.reason().starts_with("cannot be decoded")) << fitted.reason();
    }
}

}  // namespace
}  // namespace tavelund
