#include "export/PackageCheck.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "export/DataPackage.h"
#include "support/Gbk.h"
#include "support/RecordingLog.h"
#include "support/TempDir.h"
#include "text/Encoding.h"
#include "text/FileWriting.h"
#include "text/PercentEncoding.h"

namespace tavelund {
namespace {

namespace fs = std::filesystem;
using testing::gbk;

class PackageCheckTest : public ::testing::Test {
protected:
    fs::path packageFile() const { return dir.path() / "pkg.csv"; }
    fs::path packageFolder() const { return dir.path() / "pkg"; }

    // A 5.x package of one item whose description (quotes doubled) is `desc`.
    void writePackage(const std::string& desc) {
        ItemRecord record;
        record.price = "10";
        record.num = "1";
        record.desc = desc;
        testing::RecordingLog log;
        const DataPackage package(log, "detail.tmall.localhost");
        ASSERT_TRUE(writeFileAtomically(
            packageFile(), DataPackage::header(5) + package.buildLine(record, "1", 5)));
    }

    void writePicture(const fs::path& relative) {
        fs::create_directories((packageFolder() / relative).parent_path());
        ASSERT_TRUE(writeFileAtomically(packageFolder() / relative, "GIF89a"));
    }

    testing::TempDir dir;
};

// A Windows address names its picture by the picture folder and the file name, found in the
// package folder wherever the import folder lies; a local address by its own path.
TEST_F(PackageCheckTest, DescriptionPicturesOfEitherFormAreLookedForInThePackageFolder) {
    // "淺" ends in the byte of "\", which must not split the folder's name.
    const fs::path shade = gbkPath(gbk("淺色款"));
    writePicture(shade / "a.gif");
    writePicture(fs::path("b") / "c.gif");
    const std::string windowsGone = gbk("file:///D:\\宝贝包\\pkg\\淺色款\\gone.gif");
    const std::string localGone = fileUrl(packageFolder() / "b" / "gone.gif");
    writePackage(gbk("<img src=\"\"file:///D:\\宝贝包\\pkg\\淺色款\\a.gif\"\">"
                     "<td background=\"\"file:///\\\\NAS\\共享 盘\\csv1\\b\\c.gif\"\">") +
                 "<img src=\"\"" + fileUrl(packageFolder() / "b" / "c.gif") + "\"\">" +
                 "<img src=\"\"" + windowsGone + "\"\"><img src=\"\"" + localGone + "\"\">");

    const Result<PackageCheck> check = checkPackage(packageFile());
    ASSERT_TRUE(check);
    ASSERT_EQ(check->findings.size(), 2u);
    for (const PackageFinding& finding : check->findings) {
        EXPECT_EQ(finding.line, 4u);
    }
    EXPECT_EQ(testing::utf8(check->findings[0].what),
              "描述图片 file:///D:\\宝贝包\\pkg\\淺色款\\gone.gif 不存在");
    EXPECT_EQ(check->findings[1].what, gbk("描述图片 ") + localGone + gbk(" 不存在"));
    EXPECT_EQ(check->pictures,
              (std::vector<fs::path>{
                  packageFolder() / shade / "a.gif", packageFolder() / "b" / "c.gif",
                  packageFolder() / "b" / "c.gif", packageFolder() / shade / "gone.gif",
                  packageFolder() / "b" / "gone.gif"}));
}

}  // namespace
}  // namespace tavelund
