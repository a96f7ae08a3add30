/*
 * Runs checkPackage() over package files built in a temporary folder and compares its findings,
 * verdict line and summary with the texts expected. For layouts 4 and 5 a fixture holds one item
 * without faults as a list of fields; a test alters the fields or the picture files, line() turns
 * the fields into CSV, and findings() writes the file, checks it and hands back line numbers with
 * UTF-8 texts. Fields and files are shared state, so tests that run a table of cases call SetUp()
 * before each case. A second fixture builds its item through DataPackage to test how picture
 * addresses in a description are resolved.
 */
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
// The picture column carries this name without an extension; the file in the package folder adds
// ".tbi", which the findings show as well.
const std::string kPictureName = "0123456789abcdef0123456789abcdef";

// A package of one item line whose fields are empty but those the check reads; `change` alters
// the line's fields (or its whole text) before it is written.
class PackageCheckTest : public ::testing::TestWithParam<int> {
protected:
    int version() const { return GetParam(); }
    // checkPackage() is given this path alone, so the picture folder must bear the same name
    // without the extension: p.csv goes with p.
    fs::path packageFile() const { return dir.path() / "p.csv"; }
    fs::path folder() const { return dir.path() / "p"; }

    // Also called by hand inside loops: it rewrites both pictures and empties the fields before
    // filling them, which undoes what the case before did. A failed ASSERT here leaves only this
    // function, so such a loop would go on.
    void SetUp() override {
        fs::create_directories(folder() / "title");
        ASSERT_TRUE(writeFileAtomically(folder() / (kPictureName + ".tbi"), kPng));
        ASSERT_TRUE(writeFileAtomically(folder() / "title" / "d.png", kPng));
        const ColumnPositions columns = packageLayout(version()).positions;
        fields.assign(columns.fields, "");
        // Price and stock must agree with the SKUs set below: 15 lies between their prices 10 and
        // 20, and 3 is the sum of their stocks 1 and 2. A case that changes one of these usually
        // has to adapt the others to get a single finding.
        fields[columns.price] = "15";
        fields[columns.num] = "3";
        fields[columns.picture] = kPictureName + ":1:0:|;";
        fields[columns.desc] = "<p><img src=\"" + fileUrl(folder() / "title" / "d.png") + "\"></p>";
        fields[columns.skuProps] = "10:1::1627207:28320;20:2::1627207:28321;";
    }

    // Quotes every field and ends the item with CR LF. An empty first field still gives two
    // quotes, so `text` is empty only before the first field and can decide where a comma goes.
    std::string line() const {
        std::string text;
        for (std::string field : fields) {
            // Doubles the quotes inside a copy of the field: a"b becomes a""b. Stepping by 2
            // passes both the inserted quote and the one it was put before; a step of 1 would find
            // the same quote again without end.
            for (std::size_t at = 0; (at = field.find('"', at)) != std::string::npos; at += 2) {
                field.insert(at, 1, '"');
            }
            text += (text.empty() ? "\"" : ",\"") + field + "\"";
        }
        return text + "\r\n";
    }

    // Gives one text per finding, such as "4 " and its message, in the order checkPackage()
    // reports them. A file that can't be written or read gives a single text instead and leaves
    // `verdict` as it was, so look at `verdict` only after a check that succeeded.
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

    // Where the first item stands: a 5.x header takes three lines, a 4.x header one.
    std::size_t itemLine() const { return version() == 5 ? 4 : 2; }

    testing::TempDir dir;
    std::vector<std::string> fields;
    std::string verdict;
};

// Both items are the same line with an empty item id, so this also shows that empty ids do not
// count as repeated.
TEST_P(PackageCheckTest, AWholePackageHasNoFindings) {
    EXPECT_THAT(findings(packageHeader(version()) + line() + line()), ::testing::IsEmpty());
    EXPECT_EQ(verdict, " 数据包检查：没有发现问题\r\n");
}

// Each case must give exactly one finding, so a change that would break a second rule has to keep
// that rule satisfied too.
TEST_P(PackageCheckTest, FindsEachFaultOnItsLine) {
    const ColumnPositions columns = packageLayout(version()).positions;
    const std::string n = std::to_string(itemLine()) + " ";
    const std::string fieldCount = std::to_string(columns.fields);
    struct Case {
        const char* name;
        std::function<void(std::vector<std::string>&)> change;
        std::string finding;
    };
    // The changes run later, on the item SetUp() has just restored. Byte positions count from the
    // start of the line with its opening quote: a bad byte that begins the first field is byte 2.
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
             // Without SKUs there is no price range for -1 to fall outside of, which leaves the
             // sign as the only fault.
             f[columns.skuProps] = "";
         },
         n + "宝贝价格 -1 是负数"},
        {"stock no number", [&](auto& f) { f[columns.num] = "x"; }, n + "宝贝数量“x”不是数字"},
        {"SKU stock negative",
         [&](auto& f) {
             // The one SKU left costs 10, so the price has to follow it. The stock stays 3 against
             // a SKU stock of -2, and yet only the negative stock is expected, not a wrong sum.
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
        // Takes the broken description out again, so the second item has only its stock as a
        // fault; it begins one line below the bad byte.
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
    // Text that follows a closing quote is not CSV: the whole check fails with a reason instead of
    // giving findings, as it does for the file removed next.
    EXPECT_THAT(findings("\"title,\"x\r\n"),
                ::testing::ElementsAre(::testing::StartsWith("unreadable")));
    fs::remove(packageFile());
    EXPECT_FALSE(checkPackage(packageFile()));
}

// Each limit of the listing tool, one item breaking it, found on its line with its item id and
// counted in the summary under its kind.
TEST_P(PackageCheckTest, FindsEachLimitOfTheListingTool) {
    const ColumnPositions columns = packageLayout(version()).positions;
    const std::string n = std::to_string(itemLine()) + " ";
    // The two layouts mark a property picture with different numbers; the property and value
    // follow the mark, up to the "|".
    const std::string propertyTag = version() == 4 ? ":1:0:" : ":2:0:";
    const fs::path picture = folder() / (kPictureName + ".tbi");
    struct Case {
        const char* name;
        std::function<void(std::vector<std::string>&)> change;
        std::string finding;
        std::string summary;
    };
    // Limits count in different units, so the numbers are chosen to tell them apart: a title of 59
    // letters and one Chinese character is 61 bytes in GBK, while a description of five Chinese
    // characters counts as 5 though it takes 10 bytes. The large picture is a few bytes over 600
    // KB and is reported as 601, rounded up.
    const std::vector<Case> cases = {
        {"title", [&](auto& f) { f[columns.title] = std::string(59, 'a') + gbk("宝"); },
         n + "标题有 61 字节，超过 60 字节", "1 个宝贝的标题超过 60 字节"},
        {"description too long", [&](auto& f) { f[columns.desc] = std::string(25'000, 'x'); },
         n + "描述有 25000 字，应多于 5 字、少于 25000 字", "1 个宝贝的描述不在 5 至 25000 字之间"},
        {"description too short", [&](auto& f) { f[columns.desc] = gbk("宝贝描述好"); },
         n + "描述有 5 字，应多于 5 字、少于 25000 字", "1 个宝贝的描述不在 5 至 25000 字之间"},
        {"picture over 500 KB",
         [&](auto&) {
             (void)writeFileAtomically(picture, std::string(kPng) + std::string(600 * 1024, '\0'));
         },
         n + "图片 " + kPictureName + ".tbi 有 601 KB，超过 500 KB", "1 个宝贝的图片超过 500 KB"},
        {"WebP picture",
         [&](auto&) {
             (void)writeFileAtomically(picture, std::string("RIFF\0\0\0\0WEBPVP8 ", 16));
         },
         n + "图片 " + kPictureName + ".tbi 的格式淘宝助理不接受（只接受 JPEG、PNG、GIF）",
         "1 个宝贝的图片格式淘宝助理不接受"},
        {"25 property pictures",
         [&](auto& f) {
             // Drops the item's main picture, so that the column holds property pictures alone.
             // All entries name the same existing file, which keeps the missing-picture check
             // quiet and shows that entries are counted, not files.
             f[columns.picture].clear();
             for (int i = 0; i < 25; ++i) {
                 f[columns.picture] += kPictureName + propertyTag + "1627207:28320|;";
             }
         },
         n + "销售属性图片有 25 张，超过 24 张", "1 个宝贝的销售属性图片超过 24 张或不属于颜色"},
        {"property picture of another property",
         [&](auto& f) { f[columns.picture] = kPictureName + propertyTag + "20509:28314|;"; },
         n + "销售属性图片 20509:28314 不属于颜色属性",
         "1 个宝贝的销售属性图片超过 24 张或不属于颜色"},
        {"merchant code", [&](auto& f) { f[columns.outerId] = std::string(65, 'c'); },
         n + "商家编码有 65 字节，超过 64 字节", "1 个宝贝的商家编码超过 64 字节"},
        {"SKU merchant code",
         [&](auto& f) {
             f[columns.skuProps] =
                 "10:1:" + std::string(65, 'c') + ":1627207:28320;20:2::1627207:28321;";
         },
         n + "SKU 商家编码有 65 字节，超过 64 字节", "1 个宝贝的商家编码超过 64 字节"},
        {"quantity over the most",
         [&](auto& f) {
             f[columns.num] = "900000001";
             // With the SKUs left in, their sum of 3 would differ from the quantity as well.
             f[columns.skuProps] = "";
         },
         n + "宝贝数量 900000001 不在 0 至 900000000 之间", "1 个宝贝的数量不合要求"},
        {"quantity not the SKUs' sum", [&](auto& f) { f[columns.num] = "4"; },
         n + "宝贝数量 4 不等于 SKU 库存之和 3", "1 个宝贝的数量不合要求"},
        {"SKU properties",
         [&](auto& f) {
             // "1627207:" is 8 bytes, and 505 digits more make 513, one over the limit.
             f[columns.skuProps] =
                 "10:1::1627207:" + std::string(505, '1') + ";20:2::1627207:28321;";
         },
         n + "SKU 属性有 513 字节，超过 512 字节", "1 个宝贝的属性文字超过长度限制"},
        {"item properties' bytes",
         [&](auto& f) { f[columns.props] = "1:" + std::string(548, '2'); },
         n + "宝贝属性有 550 字节，超过 549 字节", "1 个宝贝的属性文字超过长度限制"},
        {"item properties' pairs",
         [&](auto& f) {
             // 36 pairs of 4 bytes are 144 bytes, far below the limit of 549, so only the number
             // of pairs is broken.
             for (int i = 0; i < 36; ++i) {
                 f[columns.props] += "1:2;";
             }
         },
         n + "宝贝属性有 36 对，超过 35 对", "1 个宝贝的属性文字超过长度限制"},
        {"alias",
         [&](auto& f) {
             // 801 characters are 1602 bytes in GBK; the limit of 800 counts characters.
             for (int i = 0; i < 801; ++i) {
                 f[columns.propertyAlias] += gbk("红");
             }
         },
         n + "销售属性别名有 801 字，超过 800 字", "1 个宝贝的属性文字超过长度限制"},
        {"custom property texts", [&](auto& f) { f[columns.inputStr] = std::string(4000, 'i'); },
         n + "用户输入名-值对有 4000 字节，超过 3999 字节", "1 个宝贝的属性文字超过长度限制"},
        {"buyer pays without a fee",
         [&](auto& f) { f[columns.freightPayer] = version() == 4 ? "1" : "2"; },
         n + "运费由买家承担，却没有快递费用，也没有运费模板",
         "1 个宝贝由买家承担运费却没有快递费用"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Must come after SetUp(), which empties the fields.
        fields[columns.itemId] = "42";
        c.change(fields);
        EXPECT_THAT(findings(packageHeader(version()) + line()), ::testing::ElementsAre(c.finding));
        // findings() returns texts only, so the file it has just written is checked once more for
        // the item id and the summary.
        const Result<PackageCheck> check = checkPackage(packageFile());
        ASSERT_TRUE(check);
        // Fatal, because the next line reads the first finding.
        ASSERT_EQ(check->findings.size(), 1u);
        EXPECT_EQ(check->findings[0].itemId, "42");
        EXPECT_THAT(findingSummary(check->findings), ::testing::ElementsAre(gbk(c.summary)));
    }
}

// What stays inside the limits is no finding: a title of 60 bytes, a buyer who pays with an
// express fee or a freight template, exactly 24 colour pictures.
TEST_P(PackageCheckTest, WhatFitsTheLimitsIsNoFinding) {
    const ColumnPositions columns = packageLayout(version()).positions;
    // 58 letters and one character of 2 bytes make exactly 60 bytes.
    fields[columns.title] = std::string(58, 'a') + gbk("宝");
    fields[columns.freightPayer] = version() == 4 ? "1" : "2";
    fields[columns.expressFee] = "10";
    fields[columns.picture].clear();
    for (int i = 0; i < 24; ++i) {
        fields[columns.picture] +=
            kPictureName + (version() == 4 ? ":1:0:" : ":2:0:") + "1627207:28320|;";
    }
    std::string text = packageHeader(version()) + line();
    // The second item has a freight template and no express fee: either one is enough.
    fields[columns.expressFee] = "";
    fields[columns.postageId] = "7";
    text += line();
    EXPECT_THAT(findings(text), ::testing::IsEmpty());
}

// The summary counts items, not findings, per kind, in the order of the kinds.
TEST_P(PackageCheckTest, TheSummaryCountsItemsByKind) {
    const ColumnPositions columns = packageLayout(version()).positions;
    std::string text = packageHeader(version());
    // Fields carry over from line to line. The items have 2, 3, 2 and 2 findings, 9 in all: the
    // title is too long in the first two, the merchant code in all four, and the fee is missing
    // from the second on.
    fields[columns.title] = std::string(70, 'a');
    fields[columns.outerId] = std::string(70, 'c');
    text += line();
    fields[columns.freightPayer] = version() == 4 ? "1" : "2";
    text += line();
    fields[columns.title] = "short";
    text += line() + line();
    ASSERT_EQ(findings(text).size(), 9u);
    const Result<PackageCheck> check = checkPackage(packageFile());
    ASSERT_TRUE(check);
    EXPECT_THAT(findingSummary(check->findings),
                ::testing::ElementsAre(gbk("2 个宝贝的标题超过 60 字节"),
                                       gbk("4 个宝贝的商家编码超过 64 字节"),
                                       gbk("3 个宝贝由买家承担运费却没有快递费用")));
    // All four items have an empty id, so the count can't rest on ids.
    EXPECT_EQ(itemsWithFindings(check->findings), 4u);
}

// Runs every TEST_P above once per layout; version() returns the value.
INSTANTIATE_TEST_SUITE_P(BothVersions, PackageCheckTest, ::testing::Values(4, 5));

// A 5.x package of one item with pictures in its description.
class DescriptionAddressCheckTest : public ::testing::Test {
protected:
    fs::path packageFile() const { return dir.path() / "pkg.csv"; }
    fs::path packageFolder() const { return dir.path() / "pkg"; }

    // A 5.x package of one item whose description (quotes doubled) is `desc`.
    void writePackage(const std::string& desc) {
        // Price and quantity are filled in so that the pictures are all the check can find fault
        // with.
        ItemRecord record;
        record.price = "10";
        record.num = "1";
        record.desc = desc;
        testing::RecordingLog log;
        const DataPackage package(log, "detail.tmall.localhost");
        ASSERT_TRUE(writeFileAtomically(packageFile(),
                                        packageHeader(5) + package.buildLine(record, "1", 5)));
    }

    // The six bytes of the GIF signature are enough for the check to take the file as a picture.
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
    // Five addresses: two Windows ones, on a drive and on a network share with a space in its
    // path, and a local one name files that exist; then one of each form names a missing file. The
    // share's folder is csv1, not pkg, yet its picture is looked for in b of this package.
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
    // The list keeps the order of the description, with the picture named twice listed twice and
    // the missing ones included.
    EXPECT_EQ(check->pictures,
              (std::vector<std::string>{
                  packageFolder() / shade / "a.gif", packageFolder() / "b" / "c.gif",
                  packageFolder() / "b" / "c.gif", packageFolder() / shade / "gone.gif",
                  packageFolder() / "b" / "gone.gif"}));
}

}  // namespace
}  // namespace tavelund
