/*
 * Checks how a picture's type is told from its first bytes. imageSignatureText writes the bytes as
 * upper-case hexadecimal text, and imageTypeOf looks for that text in an ordered table of
 * signatures. Bytes that match no row still get an answer, a name built from the signature text
 * and ending in ".JPG".
 */
#include "export/PictureFiles.h"

#include <gtest/gtest.h>

namespace tavelund {
namespace {

// Zero bytes survive here, whereas a literal turned into a std::string ends at its first one.
std::string bytes(std::initializer_list<int> values) {
    std::string result;
    for (int value : values) {
        result += static_cast<char>(value);
    }
    return result;
}

TEST(ImageTypeTest, SignatureTextDropsLeadingZerosOfEachByteButNotOfZero) {
    // The five bytes give "A", "FF", "00", "1" and "10".
    EXPECT_EQ(imageSignatureText(bytes({0x0A, 0xFF, 0x00, 0x01, 0x10})), "AFF00110");
    EXPECT_EQ(imageSignatureText(""), "");
    // Only the first ten bytes count.
    EXPECT_EQ(imageSignatureText(std::string(12, 'A')), "41414141414141414141");
}

TEST(ImageTypeTest, TypeFollowsTheTableInOrder) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string type;
    };
    // The fallback keeps at most ten characters of text, not ten bytes: five bytes of the page
    // fill it, while "ab" gives only 6162.
    const Case cases[] = {
        {"jpeg", bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'}), "jpg"},
        {"png", bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}), "png"},
        {"gif89a", "GIF89a\x01\x00\x01\x00", "gif"},
        {"gif87a", "GIF87a", "gif"},
        {"bmp", "BM6\x0C", "bmp"},
        {"tga, type 16", bytes({0, 0, 0x10, 0, 0, 0}), "tga"},
        {"tiff, Intel", bytes({'I', 'I', 0x2A, 0}), "tiff"},
        {"tiff, Motorola", bytes({'M', 'M', 0, 0x2A}), "tiff"},
        // 00 00 01 00 01 00 20 20 gives "00001001002020": the second form of the icon row.
        {"icon", bytes({0, 0, 1, 0, 1, 0, 0x20, 0x20, 0x10, 0}), "ico"},
        {"iff", "FORM\x00\x00", "iff"},
        {"riff (webp)", "RIFF\x24\x00\x00\x00WEBP", "ani"},
        {"riff (wave)", "RIFFxxxxWAVE", "ani"},
        // A cursor gives "000020010020201000", which no row matches.
        {"cursor", bytes({0, 0, 2, 0, 1, 0, 0x20, 0x20, 0x10, 0}), "0000200100.JPG"},
        // 0x0A gives "A", so no file is ever taken for pcx.
        {"pcx", bytes({0x0A, 5, 1, 8, 0, 0, 0, 0}), "A518000000.JPG"},
        {"html page", "<html><body>404</body></html>", "3C68746D6C.JPG"},
        {"two bytes", "ab", "6162.JPG"},
        {"nothing", "", ".JPG"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(imageTypeOf(c.bytes), c.type) << c.what;
    }
}

}  // namespace
}  // namespace tavelund
