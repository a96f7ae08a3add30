// tavelund-cli check --fix on a package an earlier version made: long titles, pictures over the
// listing tool's limit and in WebP.

#include <gmock/gmock.h>

#include "export/ItemRecord.h"
#include "export/PackageLayout.h"
#include "image/PictureFit.h"
#include "sandbox/SamplePictures.h"
#include "support/CliRun.h"
#include "support/FileText.h"
#include "support/Gbk.h"
#include "support/TempDir.h"
#include "text/FileWriting.h"

namespace tavelund {
namespace {

namespace fs = std::filesystem;
using sandbox::SampleFormat;
using sandbox::samplePicture;
using testing::gbk;

// The pictures' file stems, one repeated letter apiece, so a substring search of the program's
// output can tell which picture a message is about.
const std::string kLarge(32, 'a');
const std::string kWebP(32, 'b');
const std::string kSmall(32, 'c');

class CheckFixTest : public ::testing::Test {
protected:
    fs::path package() const { return dir.path() / "old.csv"; }
    fs::path folder() const { return dir.path() / "old"; }

    // Writes one version 5 line through the library's own packageLine, so a test can build the
    // expected line with the same call and a different title.
    std::string itemLine(const std::string& title, const std::string& pictures,
                         const std::string& id) {
        ItemRecord record;
        record.title = gbk(title);
        record.price = "10";
        record.num = "1";
        // The doubled quotes inside the field let the byte comparison catch a fix that reads the
        // line and writes its quotes back differently.
        record.desc = "<p>A \"\"quoted\"\" description</p>";
        record.picture = pictures;
        return packageLine(packageLayout(5), {record, id, "detail.tmall.com"});
    }

    void SetUp() override {
        fs::create_directories(folder());
        large = samplePicture(3000, 3000, SampleFormat::Jpeg, 6);
        webp = samplePicture(600, 400, SampleFormat::WebP, 8);
        small = samplePicture(200, 200, SampleFormat::Jpeg, 4);
        // If the sample shrank below the limit, the size problem would vanish from the package;
        // the assertion stops the test here instead of letting it fail later for an unclear
        // reason.
        ASSERT_GT(large.size(), kListedPictureLimit);
        ASSERT_TRUE(writeFileAtomically(folder() / (kLarge + ".tbi"), large));
        ASSERT_TRUE(writeFileAtomically(folder() / (kWebP + ".tbi"), webp));
        ASSERT_TRUE(writeFileAtomically(folder() / (kSmall + ".tbi"), small));
        // A file no item refers to, with a space and an apostrophe in its name: the fix must leave
        // it alone.
        ASSERT_TRUE(writeFileAtomically(folder() / "seller's notes.txt", "keep me"));
        longTitle = std::string(20, 'x') + "宝贝标题很长很长很长很长很长很长很长很长很长很长";
        // Kept as a member because the fixed package must end with these same bytes.
        keptLine = itemLine("a title that fits", kSmall + ":1:0:|;", "1002");
        ASSERT_TRUE(writeFileAtomically(
            package(), packageHeader(5) +
                           itemLine(longTitle, kLarge + ":1:0:|;" + kWebP + ":1:1:|;", "1001") +
                           keptLine));
    }

    testing::TempDir dir;
    std::string large, webp, small, longTitle, keptLine;
};

TEST_F(CheckFixTest, MakesAnOldPackageFitAndSaysWhatItChanged) {
    const testing::CliRun before = testing::runCli({"check", package().string()}, dir.path());
    EXPECT_EQ(before.exitCode, 3);
    EXPECT_THAT(before.out, ::testing::HasSubstr("汇总：1 个宝贝的标题超过 60 字节\n"));
    EXPECT_THAT(before.out, ::testing::HasSubstr("汇总：1 个宝贝的图片超过 500 KB\n"));
    EXPECT_THAT(before.out, ::testing::HasSubstr("汇总：1 个宝贝的图片格式淘宝助理不接受\n"));
    EXPECT_THAT(before.out, ::testing::HasSubstr("第 4 行（宝贝 1001）：标题有 "));

    const testing::CliRun fixed =
        testing::runCli({"check", package().string(), "--fix"}, dir.path());
    // With all three problems repaired nothing is left to report, so the code falls from 3 to 0.
    EXPECT_EQ(fixed.exitCode, 0) << fixed.out << fixed.err;
    EXPECT_THAT(fixed.out, ::testing::HasSubstr("第 4 行（宝贝 1001）：标题已截去“很长很长”\n"));
    EXPECT_THAT(fixed.out, ::testing::HasSubstr("第 4 行（宝贝 1001）：图片 " + kLarge +
                                                ".tbi 已重新编码为 JPEG："));
    EXPECT_THAT(fixed.out, ::testing::HasSubstr("3000x3000 -> "));
    EXPECT_THAT(fixed.out, ::testing::HasSubstr("图片 " + kWebP + ".tbi 已重新编码为 JPEG："));
    EXPECT_THAT(fixed.out, ::testing::Not(::testing::HasSubstr(kSmall)));

    // The title cut to 60 bytes at a character boundary; every other byte as it was.
    const std::string cutTitle = std::string(20, 'x') + "宝贝标题很长很长很长很长很长很长很长很长";
    // Checks the expectation itself: 20 ASCII bytes plus 20 Chinese characters of two GBK bytes
    // make 60. The original has four characters more, 68 bytes, which are the ones the message
    // quotes.
    EXPECT_EQ(gbk(cutTitle).size(), 60u);
    // The picture fields are expected unchanged, since the new JPEGs replace the files under their
    // old names.
    EXPECT_EQ(testing::fileText(package()),
              packageHeader(5) +
                  itemLine(cutTitle, kLarge + ":1:0:|;" + kWebP + ":1:1:|;", "1001") + keptLine);
    // The pictures under their names, as JPEGs that fit and keep their shape.
    const std::string fitted = testing::fileText(folder() / (kLarge + ".tbi"));
    EXPECT_TRUE(fitsListingTool(fitted));
    const auto [width, height] = sandbox::decodedSize(fitted);
    EXPECT_EQ(width, height);
    // A lower bound, so that a fix cannot pass by shrinking the picture far more than the limit
    // asks.
    EXPECT_GE(width, 800);
    EXPECT_EQ(pictureFormatOf(testing::fileText(folder() / (kWebP + ".tbi"))), PictureFormat::Jpeg);
    // This picture was at fault for its format alone, so its size in pixels stays.
    EXPECT_EQ(sandbox::decodedSize(testing::fileText(folder() / (kWebP + ".tbi"))),
              std::make_pair(600, 400));
    EXPECT_EQ(testing::fileText(folder() / (kSmall + ".tbi")), small);
    EXPECT_EQ(testing::fileText(folder() / "seller's notes.txt"), "keep me");

    // A second fix finds nothing to do.
    const std::string fixedPackage = testing::fileText(package());
    const testing::CliRun again =
        testing::runCli({"check", package().string(), "--fix"}, dir.path());
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(testing::fileText(package()), fixedPackage);
}

TEST_F(CheckFixTest, APictureThatCannotBeDecodedIsToldAndLeftAsItIs) {
    ASSERT_TRUE(
        writeFileAtomically(folder() / (kWebP + ".tbi"), std::string("RIFF\0\0\0\0WEBPVP8 ", 16)));
    const testing::CliRun fixed =
        testing::runCli({"check", package().string(), "--fix"}, dir.path());
    // The fix goes on past the failure, but the WebP problem remains, so the code is still 3 and
    // the summary still counts the item.
    EXPECT_EQ(fixed.exitCode, 3);
    EXPECT_THAT(fixed.out, ::testing::HasSubstr("第 4 行（宝贝 1001）：图片 " + kWebP +
                                                ".tbi 无法重新编码：cannot be decoded"));
    EXPECT_THAT(fixed.out, ::testing::HasSubstr("汇总：1 个宝贝的图片格式淘宝助理不接受\n"));
    EXPECT_EQ(testing::fileText(folder() / (kWebP + ".tbi")),
              std::string("RIFF\0\0\0\0WEBPVP8 ", 16));
}

}  // namespace
}  // namespace tavelund
