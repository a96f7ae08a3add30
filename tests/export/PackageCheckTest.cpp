#include "export/PackageCheck.h"

#include <gmock/gmock.h>

#include <functional>
#include <map>

#include "export/DataPackage.h"
#include "export/PackageLayout.h"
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
using testing::utf8;

constexpr std::string_view kPng = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR";
const std::string kPictureName = "0123456789abcdef0123456789abcdef";

// A package of one item line whose fields are empty but those the check reads; `change` alters
// the line's fields (or its whole text) before it is written.
class PackageCheckTest : public ::testing::TestWithParam<int> {
protected:
    int version() const { return GetParam(); }
    fs::path packageFile() const { return dir.path() / "p.csv"; }
    fs::path folder() const { return dir.path() / "p"; }

    void SetUp() override {
        fs::create_directories(folder() / "title");
        ASSERT_TRUE(writeFileAtomically(folder() / (kPictureName + ".tbi"), kPng));
        ASSERT_TRUE(writeFileAtomically(folder() / "title" / "d.png", kPng));
        const ColumnPositions columns = packageLayout(version()).positions;
        fields.assign(columns.fields, "");
        fields[columns.price] = "15";
        fields[columns.num] = "3";
        fields[columns.picture] = kPictureName + ":1:0:|;";
        fields[columns.desc] = "<p><img src=\"" + fileUrl(folder() / "title" / "d.png") + "\"></p>";
        fields[columns.skuProps] = "10:1::1627207:28320;20:2::1627207:28321;";
    }

    std::string line() const {
        std::string text;
        for (std::string field : fields) {
            for (std::size_t at = 0; (at = field.find('"', at)) != std::string::npos; at += 2) {
                field.insert(at, 1, '"');
            }
            text += (text.empty() ? "\"" : ",\"") + field + "\"";
        }
        return text + "\r\n";
    }

    std::vector<std::string> findings(const std::string& fileText) {
        if (!writeFileAtomically(packageFile(), fileText)) {
            return {"not written"};
        }
        const Result<PackageCheck> check = checkPackage(packageFile());
        if (!check) {
            return {"unreadable: " + check.reason()};
        }
        std::vector<std::string> texts;
        for (const PackageFinding& finding : check->findings) {
            texts.push_back(std::to_string(finding.line) + " " + utf8(finding.what));
        }
        verdict = utf8(verdictLine(*check));
        return texts;
    }

    std::size_t itemLine() const { return version() == 5 ? 4 : 2; }

    testing::TempDir dir;
    std::vector<std::string> fields;
    std::string verdict;
};

TEST_P(PackageCheckTest, AWholePackageHasNoFindings) {
    EXPECT_THAT(findings(packageHeader(version()) + line() + line()), ::testing::IsEmpty());
    EXPECT_EQ(verdict, " 数据包检查：没有发现问题\r\n");
}

TEST_P(PackageCheckTest, FindsEachFaultOnItsLine) {
    const ColumnPositions columns = packageLayout(version()).positions;
    const std::string n = std::to_string(itemLine()) + " ";
    const std::string fieldCount = std::to_string(columns.fields);
    struct Case {
        const char* name;
        std::function<void(std::vector<std::string>&)> change;
        std::string finding;
    };
    const std::vector<Case> cases = {
        {"a field too few", [](auto& f) { f.pop_back(); },
         n + "有 " + std::to_string(columns.fields - 1) + " 个字段，应为 " + fieldCount + " 个"},
        {"no GBK", [&](auto& f) { f[0] = "\x80x"; }, n + "从第 2 个字节起不是 GBK 文字"},
        {"picture missing",
         [&](auto& f) { f[columns.picture] = "ffffffffffffffffffffffffffffffff:1:0:|;"; },
         n + "图片 ffffffffffffffffffffffffffffffff.tbi 不存在"},
        {"picture empty",
         [&](auto&) { (void)writeFileAtomically(folder() / (kPictureName + ".tbi"), ""); },
         n + "图片 " + kPictureName + ".tbi 是空文件"},
        {"no picture",
         [&](auto&) {
             (void)writeFileAtomically(folder() / (kPictureName + ".tbi"), "<html>404</html>");
         },
         n + "图片 " + kPictureName + ".tbi 不是图片"},
        {"description picture missing", [&](auto&) { fs::remove(folder() / "title" / "d.png"); },
         n + "描述图片 " + fileUrl(folder() / "title" / "d.png") + " 不存在"},
        {"price below the SKUs'", [&](auto& f) { f[columns.price] = "9.5"; },
         n + "宝贝价格 9.5 不在 SKU 价格 10 至 20 之间"},
        {"SKU properties twice",
         [&](auto& f) { f[columns.skuProps] = "10:1::1627207:28320;20:2::1627207:28320;"; },
         n + "SKU 属性组合 1627207:28320 重复"},
        {"negative price",
         [&](auto& f) {
             f[columns.price] = "-1";
             f[columns.skuProps] = "";
         },
         n + "宝贝价格 -1 是负数"},
        {"stock no number", [&](auto& f) { f[columns.num] = "x"; }, n + "宝贝数量“x”不是数字"},
        {"SKU stock negative",
         [&](auto& f) {
             f[columns.price] = "10";
             f[columns.skuProps] = "10:-2::1627207:28320;";
         },
         n + "SKU 库存 -2 是负数"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.change(fields);
        EXPECT_THAT(findings(packageHeader(version()) + line()), ::testing::ElementsAre(c.finding));
        EXPECT_EQ(verdict, " 数据包检查：发现 1 处问题，第一处在第 " + c.finding.substr(0, 1) +
                               " 行：" + c.finding.substr(2) + "\r\n");
    }
}

TEST_P(PackageCheckTest, AnItemIdThatComesAgainIsFoundOnItsSecondLine) {
    const std::size_t idColumn = packageLayout(version()).positions.itemId;
    std::string text = packageHeader(version());
    for (const char* id : {"101", "102", "101"}) {
        fields[idColumn] = id;
        text += line();
    }
    EXPECT_THAT(findings(text),
                ::testing::ElementsAre(std::to_string(itemLine() + 2) + " 宝贝 ID 101 与第 " +
                                       std::to_string(itemLine()) + " 行的宝贝重复"));
}

// A description may break its text across lines of the file: a finding names the line a text
// editor shows (LF, CR LF and a lone CR each end one), where its item begins or where the bad
// byte stands.
TEST_P(PackageCheckTest, ItemsWhoseTextsSpanLinesAreFoundOnTheirOwnLines) {
    const ColumnPositions columns = packageLayout(version()).positions;
    for (const std::string lineEnd : {"\r\n", "\n", "\r", "\n\r"}) {
        SCOPED_TRACE(::testing::PrintToString(lineEnd));
        SetUp();
        fields[columns.desc] = "<p>a" + lineEnd + "b" + lineEnd + "\x80</p>";
        const std::string spanning = line();
        const std::size_t ends = lineEnd == "\n\r" ? 2 : 1;  // LF then a lone CR: two lines
        SetUp();
        fields[columns.num] = "-1";
        EXPECT_THAT(findings(packageHeader(version()) + spanning + line()),
                    ::testing::ElementsAre(
                        std::to_string(itemLine() + 2 * ends) + " 从第 1 个字节起不是 GBK 文字",
                        std::to_string(itemLine() + 2 * ends + 1) + " 宝贝数量 -1 是负数"));
    }
}

TEST_P(PackageCheckTest, AWrongHeaderAndTextThatIsNoCsvAreSaid) {
    std::string header = packageHeader(version());
    header.replace(header.find(gbk("宝贝名称")), gbk("宝贝名称").size(), gbk("标题"));
    EXPECT_THAT(
        findings(header + line()),
        ::testing::ElementsAre("1 表头不是淘宝助理 " + std::to_string(version()) + ".x 的表头"));
    EXPECT_THAT(findings("\"title,\"x\r\n"),
                ::testing::ElementsAre(::testing::StartsWith("unreadable")));
    fs::remove(packageFile());
    EXPECT_FALSE(checkPackage(packageFile()));
}

INSTANTIATE_TEST_SUITE_P(BothVersions, PackageCheckTest, ::testing::Values(4, 5));

// A 5.x package of one item with pictures in its description.
class DescriptionAddressCheckTest : public ::testing::Test {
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
        ASSERT_TRUE(writeFileAtomically(packageFile(),
                                        packageHeader(5) + package.buildLine(record, "1", 5)));
    }

    void writePicture(const fs::path& relative) {
        fs::create_directories((packageFolder() / relative).parent_path());
        ASSERT_TRUE(writeFileAtomically(packageFolder() / relative, "GIF89a"));
    }

    testing::TempDir dir;
};

// A Windows address names its picture by the picture folder and the file name, found in the
// package folder wherever the import folder lies; a local address by its own path.
TEST_F(DescriptionAddressCheckTest, DescriptionPicturesOfEitherFormAreLookedForInThePackageFolder) {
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
              (std::vector<std::string>{
                  packageFolder() / shade / "a.gif", packageFolder() / "b" / "c.gif",
                  packageFolder() / "b" / "c.gif", packageFolder() / shade / "gone.gif",
                  packageFolder() / "b" / "gone.gif"}));
}

}  // namespace
}  // namespace tavelund
