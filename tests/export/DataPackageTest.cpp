/*
 * Checks a data package from its save path to its final clean-up, working on real files in a
 * temporary folder. Item answers become records, buildLine turns each record into one CSV line,
 * and writeFile puts the version's header before the lines and stores them as GBK. The tests then
 * read the file back, either as UTF-8 text or through csvRecords, which takes GBK. The job tests
 * follow a fixed order: deriveFolder, then prepare, then recordLine or storePicture, then
 * writeFile, and settle at the end. What one run leaves for the next is the journal beside the
 * package file, so several tests call prepare again on the same save path.
 */
#include "export/DataPackage.h"

#include <gmock/gmock.h>

#include <functional>

#include <filesystem>

#include "export/Answers.h"
#include "export/PackageLayout.h"
#include "export/PackageReader.h"
#include "lists/ItemListFile.h"
#include "support/FileText.h"
#include "support/Gbk.h"
#include "support/RecordingLog.h"
#include "support/TempDir.h"
#include "text/FileWriting.h"
#include "text/GbkText.h"
#include "text/SystemTexts.h"

namespace tavelund {
namespace {

using testing::gbk;

// Shows up in the lines of version 4 alone, whose last column is a link built from this host and
// the item id; the version 5 layout has no link column.
constexpr const char* kMallHost = "detail.tmall.localhost";

// One header line of 46 names. The space before the line end belongs to the expected text, because
// the file is compared byte for byte after conversion to UTF-8.
const std::string kHeader4 =
    "宝贝名称,宝贝类目,店铺类目,新旧程度,省,城市,出售方式,宝贝价格,加价幅度,宝贝数量,有效期,"
    "运费承担,平邮,EMS,快递,付款方式,支付宝,发票,保修,自动重发,放入仓库,橱窗推荐,开始时间,心情故事,"
    "宝贝描述,宝贝图片,宝贝属性,团购价,最小团购件数,邮费模版ID,会员打折,修改时间,上传状态,图片状态,"
    "返点比例,新图片,视频,销售属性组合,用户输入ID串,用户输入名-值对,商家编码,销售属性别名,代充类型,"
    "宝贝编号,数字ID,宝贝链接 \r\n";

// Three header lines, which is why the tests skip three records before the first item of version
// 5. The commas after "version 1.00" fill that line up to 47 fields, the same as every other
// record of the file.
const std::string kHeader5 =
    "version 1.00,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,\r\n"
    "title,cid,seller_cids,stuff_status,location_state,location_city,item_type,price,"
    "auction_increment,num,valid_thru,freight_payer,post_fee,ems_fee,express_fee,has_invoice,"
    "has_warranty,approve_status,has_showcase,list_time,description,cateProps,postage_id,"
    "has_discount,modified,upload_fail_msg,picture_status,auction_point,picture,video,skuProps,"
    "inputPids,inputValues,outer_id,propAlias,auto_fill,num_id,local_cid,navigation_type,"
    "user_name,syncStatus,is_lighting_consigment,is_xinpin,foodparame,features,item_size,"
    "item_weight\r\n"
    "宝贝名称,宝贝类目,店铺类目,新旧程度,省,城市,出售方式,宝贝价格,加价幅度,宝贝数量,有效期,"
    "运费承担,平邮,EMS,快递,发票,保修,放入仓库,橱窗推荐,开始时间,宝贝描述,宝贝属性,邮费模版ID,"
    "会员打折,修改时间,上传状态,图片状态,返点比例,新图片,视频,销售属性组合,用户输入ID串,"
    "用户输入名-值对,商家编码,销售属性别名,代充类型,数字ID,本地ID,宝贝分类,账户名称,宝贝状态,"
    "闪电发货,新品,食品专项,尺码库,物流体积,物流重量\r\n";

// The part before the first colon is the file name of the picture without ".tbi"; the sweep test
// further down builds its values on the same pattern.
constexpr const char* kPicture = "0123456789abcdef0123456789abcdef:1:0:|;";

// The version matters while reading, not only when the line is built: from the same answer the
// freight payer becomes 2 for version 4 and 1 for version 5, and buildLine copies that member as
// it stands. A failed load is reported but does not stop the helper, since it has to return a
// value.
ItemRecord recordOf(const std::string& answer, int version, ExportOptions options = {}) {
    XmlDocument document;
    EXPECT_TRUE(document.load(answer));
    return ItemRecord::read(document, version, OptionsSnapshot(std::move(options)));
}

// The item with SKUs at 110 %, with a description whose quotes its stage doubled already.
ItemRecord itemWithSkus(int version) {
    // The percentage must be set before the record is read, because the options reach only
    // ItemRecord::read and buildLine does not get them.
    ExportOptions options;
    options.adjustPrice = true;
    options.pricePercent = "110";
    ItemRecord record = recordOf(testing::answerWithSkus(), version, options);
    record.desc = gbk(R"(<img src=""http://img.localhost/a.jpg"">夏季新款)");
    record.picture = kPicture;
    return record;
}

// No stage runs here, so the description is set by hand; it holds no quotes and therefore needs no
// doubling.
ItemRecord itemWithoutSkus(int version) {
    ItemRecord record = recordOf(testing::answerWithoutSkus(), version);
    record.desc = gbk("简单描述");
    return record;
}

class DataPackageTest : public ::testing::Test {
protected:
    // The package file as written, back in UTF-8.
    std::string written(const std::string& body, int version) {
        // Each call in a test writes to the same name, so a second call replaces the file of the
        // first. The call also adds a message to the log, which the tests that count messages have
        // to allow for.
        const std::filesystem::path path = dir.path() / "package.csv";
        EXPECT_TRUE(package.writeFile(body, version, path));
        return testing::utf8(testing::fileText(path));
    }

    // The log is declared before the package that is built with it: members are constructed in
    // this order and destroyed in reverse, so the log outlives the package.
    testing::TempDir dir;
    testing::RecordingLog log;
    DataPackage package{log, kMallHost};
};

TEST_F(DataPackageTest, FolderIsTheSavePathUpToTheFirstDotOfItsName) {
    // The name is cut at the first dot found after the last slash, so "pkg.v2.csv" gives "pkg". If
    // there is no dot in the name, or nothing before it, the base name is empty and the folder is
    // the directory with a trailing slash.
    struct Case {
        std::string path, directory, baseName, folder;
    };
    // Paths stay as the user gave them: "ö" has no GBK form and must not turn into "?".
    const Case cases[] = {
        {"/home/u/csv1379988303.csv", "/home/u", "csv1379988303", "/home/u/csv1379988303"},
        {"/home/u/pkg.v2.csv", "/home/u", "pkg", "/home/u/pkg"},
        {"pkg.csv", "", "pkg", "pkg"},
        {"/数据/宝贝.csv", "/数据", "宝贝", "/数据/宝贝"},
        {"/home/Jörg/宝贝包.csv", "/home/Jörg", "宝贝包", "/home/Jörg/宝贝包"},
        {"/home/u.d/pkg", "/home/u.d", "", "/home/u.d/"},  // a dot only in a folder name
        {"/home/u/.csv", "/home/u", "", "/home/u/"},
        {"", "", "", ""},
    };
    // One package object takes all the paths in turn, so each call has to replace all three
    // values; the empty path at the end would show anything left over from the path before it.
    for (const Case& c : cases) {
        package.deriveFolder(c.path);
        EXPECT_EQ(package.saveDirectory(), std::filesystem::path(c.directory)) << c.path;
        EXPECT_EQ(package.packageBaseName(), c.baseName) << c.path;
        EXPECT_EQ(package.packageFolder(), std::filesystem::path(c.folder)) << c.path;
    }
}

// A typed path is a package only when it names a .csv file whose name gives a folder.
TEST(SavePathTest, OnlyACsvFileNameWithANameBeforeItsDotIsAPackage) {
    testing::TempDir dir;
    // This path has a fitting name but is an existing directory, and must be refused for that. The
    // other paths are judged by their text: ".CSV" counts as the extension, and "/home/u.csv/" has
    // no file name after its slash.
    std::filesystem::create_directories(dir.path() / "folder.csv");
    const std::pair<std::filesystem::path, bool> cases[] = {
        {"/home/u/宝贝包.csv", true},
        {"/home/u/pkg.v2.CSV", true},
        {"pkg.csv", true},
        {"/home/u/pkg.txt", false},
        {"/home/u/pkg", false},
        {"/home/u/.csv", false},
        {"/home/u.csv/", false},
        {dir.path() / "folder.csv", false},
    };
    for (const auto& [path, accepted] : cases) {
        // The check gives the same wording for every refusal, with the path in UTF-8 as it was
        // typed, so one expected text serves all the refused cases.
        const Status checked = checkSavePath(path);
        EXPECT_EQ(checked.ok(), accepted) << path;
        if (!accepted) {
            EXPECT_EQ(checked.reason(),
                      "保存路径“" + pathUtf8(path) + "”不是 .csv 文件名，未开始下载。");
        }
    }
}

TEST_F(DataPackageTest, PrepareMakesTheFolderBesideTheFile) {
    package.deriveFolder(dir.path() / "宝贝包.csv");
    EXPECT_TRUE(package.prepare(StartMode::Fresh, {.version = 5}));
    EXPECT_TRUE(
        package.prepare(StartMode::Restart, {.version = 5}));  // an existing folder is harmless
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "宝贝包"));
    // Empty after two calls: prepare puts nothing of its own into the folder, so what lies there
    // later came from stored pictures or from the user.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "宝贝包"));

    // A typed path may name folders that are not there yet.
    package.deriveFolder(dir.path() / "新" / "文件夹" / "包.csv");
    // Here the save directory is missing as well, so prepare has to create every level of the path
    // down to the package folder.
    EXPECT_TRUE(package.prepare(StartMode::Fresh, {.version = 5}));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "新" / "文件夹" / "包"));
}

TEST_F(DataPackageTest, PrepareSaysWhichFolderTakesNoFiles) {
    struct Case {
        const char* name;
        // Puts the obstacle in place once the save directory exists. An ASSERT inside it ends only
        // the lambda, not the test; the test would then fail at the check that prepare was
        // refused.
        std::function<void(const std::filesystem::path& save)> arrange;
        std::string named;  // the folder the reason names
    };
    const Case cases[] = {
        {"a file where the folder should be",
         [](const auto& save) {
             ASSERT_TRUE(writeFileAtomically(save.parent_path() / "包", "a file"));
         },
         "包"},
        {"a file where the save directory should be",
         [](const auto& save) {
             // The directory has to go before a file can take its name. The reason still names the
             // package folder below it, not the parent that is in the way.
             std::filesystem::remove_all(save.parent_path());
             ASSERT_TRUE(writeFileAtomically(save.parent_path(), "a file"));
         },
         "包"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new temporary folder for each case keeps one obstacle out of the next. The extra "out"
        // level lets a case delete the save directory without touching the temporary folder
        // itself.
        testing::TempDir folder;
        const std::filesystem::path save = folder.path() / "out" / "包.csv";
        std::filesystem::create_directories(save.parent_path());
        c.arrange(save);
        package.deriveFolder(save);
        const Result<PackageStart> prepared = package.prepare(StartMode::Fresh, {.version = 5});
        EXPECT_FALSE(prepared);
        // Only the start is compared, the fixed text followed by the folder's path, so that the
        // wording after it may vary.
        EXPECT_TRUE(
            prepared.reason().starts_with(testing::utf8(systemText(Text::PackageFolderUnusable)) +
                                          pathUtf8(save.parent_path() / c.named)))
            << prepared.reason();
    }
}

// One package holds one form: resumed for another place of import, its lines would name their
// pictures for two places, so the resume is refused and says which; the same place carries on.
TEST_F(DataPackageTest, AResumeKeepsThePackagesImportFolder) {
    package.deriveFolder(dir.path() / "宝贝包.csv");
    const PackageForm windows{5, gbk("D:\\宝贝包\\pkg")};
    ASSERT_TRUE(package.prepare(StartMode::Fresh, windows));
    ASSERT_TRUE(package.recordLine("7", "line\r\n"));

    // Leaving the import folder out means the package stays on this machine, and the message
    // spells that out as “空（本机的位置）” instead of showing an empty pair of quotes.
    Result<PackageStart> resumed = package.prepare(StartMode::Resume, {.version = 5});
    EXPECT_EQ(resumed.reason(),
              "上次没有完成的导出按导入电脑上的数据包位置“D:\\宝贝包\\pkg”写了描述图片的地址，"
              "现在设置的是“空（本机的位置）”。请把设置改回去再继续，或者重新开始。");
    // The refusal above must leave the journal as it was: the same package object now resumes with
    // the matching form and gets the recorded line back unchanged.
    resumed = package.prepare(StartMode::Resume, windows);
    ASSERT_TRUE(resumed);
    EXPECT_EQ(resumed->doneItems, (std::vector<JournalItem>{{"7", "line\r\n"}}));
}

TEST_F(DataPackageTest, HeadersAreTheVersionsBlocks) {
    // With an empty body the file is the header alone. The header also comes from packageHeader in
    // GBK, and both ways have to agree.
    EXPECT_EQ(written("", 4), kHeader4);
    EXPECT_EQ(written("", 5), kHeader5);
    EXPECT_EQ(testing::utf8(packageHeader(5)), kHeader5);
}

TEST_F(DataPackageTest, ItemLinesOfBothVersionsHoldTheRecordInTheLayout) {
    // The list of SKUs ends in ";;" because the record's own value does; buildLine adds nothing to
    // that column. An item without SKUs has a lone ";" there.
    const std::string withSkus5 =
        R"("新款 连衣裙 夏 女 款 ",50010850,"",1,"浙江","杭州",1,21.89,0,30,7,1,10.00,20.00,)"
        R"(15.00,0,1,1,0,"2013-09-24 10:05:03","<img src=""http://img.localhost/a.jpg"">夏季新款",)"
        R"("20000:3275069;1627207:28320;",0,0,"2013-09-25 11:00:00",200,,0,)"
        R"("0123456789abcdef0123456789abcdef:1:0:|;","",)"
        R"("21.89:10:S1:1627207:28320;140.8:20:S2:1627207:28341;;","20000","品牌","A-1",)"
        R"("1627207:28320:墨绿;",0,520001,0,2,,1,0,0,,"mall_tag:1",bulk:0.5,1.2)"
        "\r\n";
    // The title's quotes are doubled. Its last character, 亅, is 0x81 0x7C in GBK, so its second
    // byte equals "|" and stands right before the closing quote; code that looked at single bytes
    // could mistake it for a separator.
    const std::string withoutSkus5 =
        R"("手机壳 ""特价"" 亅",121,"",1,"广东","广州",1,128.00,0,5,14,2,6.00,0.00,8.00,0,0,1,0,)"
        R"("2013-01-02 03:04:05","简单描述","20000:1;",0,0,"2013-01-03 00:00:00",instock,,0,"",)"
        R"("",";","","","",";",0,7,0,2,,1,0,0,,"",,0.3)"
        "\r\n";
    // Version 4 adds a ";" to the property alias, so "1627207:28320:墨绿;" ends in ";;" here and in
    // one ";" in version 5. The item id appears three times: quoted, plain and inside the link.
    const std::string withSkus4 =
        R"("新款 连衣裙 夏 女 款 ",50010850,"",0,"浙江","杭州","1",21.89,0,30,7,2,10.00,)"
        R"(20.00,15.00,,,0,1,1,0,1,"2013-09-24 10:05:03",,)"
        R"("<img src=""http://img.localhost/a.jpg"">夏季新款",,"20000:3275069;1627207:28320;",,,)"
        R"(0,0,"2013-09-25 11:00:00",200,,0,"0123456789abcdef0123456789abcdef:1:0:|;","",)"
        R"("21.89:10:S1:1627207:28320;140.8:20:S2:1627207:28341;;","20000","品牌","A-1",)"
        R"("1627207:28320:墨绿;;",0,"520001",520001,)"
        R"("http://detail.tmall.localhost/item.htm?id=520001&")"
        "\r\n";
    const std::string withoutSkus4 =
        R"("手机壳 ""特价"" 亅",121,"",0,"广东","广州","1",128.00,0,5,14,1,6.00,0.00,8.00,,,0,0,)"
        R"(1,0,1,"2013-01-02 03:04:05",,"简单描述",,"20000:1;",,,0,0,"2013-01-03 00:00:00",)"
        R"(instock,,0,"","",";","","","",";;",0,"7",7,"http://detail.tmall.localhost/item.htm?id=7&")"
        "\r\n";

    for (int version : {4, 5}) {
        // Both lines go into one file, so a line end that is wrong in the first would also spoil
        // the second.
        const std::string body = package.buildLine(itemWithSkus(version), "520001", version) +
                                 package.buildLine(itemWithoutSkus(version), "7", version);
        const std::string file = written(body, version);
        const std::string header = version == 4 ? kHeader4 : kHeader5;
        EXPECT_EQ(file,
                  header + (version == 4 ? withSkus4 + withoutSkus4 : withSkus5 + withoutSkus5))
            << version;

        // Splitting the file again checks the count of fields apart from the expected texts. The
        // loop covers the header records too, so they must have as many fields as the item lines.
        const auto records = csvRecords(gbk(file));
        ASSERT_TRUE(records) << records.reason();
        for (const CsvRecord& record : *records) {
            EXPECT_EQ(record.size(), version == 4 ? 46u : 47u);
        }
    }
}

TEST_F(DataPackageTest, RawQuotesInQuotedValuesAreDoubledButTheDescriptionIsLeftAsItIs) {
    ItemRecord record;
    // These members go into quoted columns, and buildLine has to double their quotes itself: a"b,c
    // is stored as a""b,c and reads back as a"b,c.
    for (std::string* field :
         {&record.title, &record.seller_cids, &record.state, &record.city, &record.list_time,
          &record.props, &record.modified, &record.picture, &record.skuProps, &record.input_pids,
          &record.input_str, &record.outer_id, &record.property_alias, &record.features}) {
        *field = "a\"b,c";
    }
    // The description is the exception, as its quotes arrive doubled. x""y must be written as it
    // is and read back as x"y; a second doubling would read back as x""y.
    record.desc = "x\"\"y";
    for (int version : {4, 5}) {
        const std::string file = gbk(written(package.buildLine(record, "9", version), version));
        const auto records = csvRecords(file);
        ASSERT_TRUE(records) << records.reason();
        // The item is the last record, after one or three header records, so back() finds it in
        // both versions.
        const CsvRecord& line = records->back();
        ASSERT_EQ(line.size(), version == 4 ? 46u : 47u);
        EXPECT_EQ(line[0], "a\"b,c");
        EXPECT_EQ(line[version == 4 ? 24 : 20], "x\"y");
        // The version 4 value carries the ";" that its layout adds after the alias.
        EXPECT_EQ(line[version == 4 ? 41 : 34], version == 4 ? "a\"b,c;" : "a\"b,c");
    }
}

// Whatever a text holds, quoted or plain column, its line keeps its 46 or 47 fields and the
// value reads back whole, a character cut short marked "?".
TEST_F(DataPackageTest, HostileTextsInEveryFieldKeepTheLineWhole) {
    struct Field {
        const char* name;
        // Takes the record and the item id because the id is an argument of buildLine and not a
        // member of the record; each setter changes just one of the two.
        std::function<void(ItemRecord&, std::string&, const std::string&)> set;
        int column4, column5;  // 0-based; -1 where the layout has no such column
    };
    // Makes a setter from a pointer to member, so that a plain text member needs only its name and
    // its two columns in the table.
    const auto member = [](std::string ItemRecord::*field) {
        return [field](ItemRecord& r, std::string&, const std::string& text) { r.*field = text; };
    };
    // The property alias is -1 for version 4 although column 41 holds it, because the added ";"
    // would make the value differ from the text. Such lines are still checked for their number of
    // fields.
    const Field fields[] = {
        {"title", member(&ItemRecord::title), 0, 0},
        {"cid", member(&ItemRecord::cid), 1, 1},
        {"seller_cids", member(&ItemRecord::seller_cids), 2, 2},
        {"state", member(&ItemRecord::state), 4, 4},
        {"city", member(&ItemRecord::city), 5, 5},
        {"price", member(&ItemRecord::price), 7, 7},
        {"num", member(&ItemRecord::num), 9, 9},
        {"valid_thru", member(&ItemRecord::valid_thru), 10, 10},
        {"freight_payer", member(&ItemRecord::freight_payer), 11, 11},
        {"post_fee", member(&ItemRecord::post_fee), 12, 12},
        {"ems_fee", member(&ItemRecord::ems_fee), 13, 13},
        {"express_fee", member(&ItemRecord::express_fee), 14, 14},
        {"has_warranty", member(&ItemRecord::has_warranty), 18, 16},
        {"list_time", member(&ItemRecord::list_time), 22, 19},
        // The description stage doubles every quote of the description.
        {"desc",
         [](ItemRecord& r, std::string&, const std::string& text) {
             r.desc = replaceAll(text, "\"", "\"\"");
         },
         24, 20},
        {"props", member(&ItemRecord::props), 26, 21},
        {"modified", member(&ItemRecord::modified), 31, 24},
        {"approve_status", member(&ItemRecord::approve_status), 32, 25},
        {"picture", member(&ItemRecord::picture), 35, 28},
        {"skuProps", member(&ItemRecord::skuProps), 37, 30},
        {"input_pids", member(&ItemRecord::input_pids), 38, 31},
        {"input_str", member(&ItemRecord::input_str), 39, 32},
        {"outer_id", member(&ItemRecord::outer_id), 40, 33},
        {"property_alias", member(&ItemRecord::property_alias), -1, 34},
        {"features", member(&ItemRecord::features), -1, 44},
        {"item_size", member(&ItemRecord::item_size), -1, 45},
        {"item_weight", member(&ItemRecord::item_weight), -1, 46},
        {"item id", [](ItemRecord&, std::string& id, const std::string& text) { id = text; }, 44,
         36},
    };
    struct Text {
        std::string text;
        // The value after splitting, which differs from the text only where a GBK lead byte lacks
        // a valid second byte. Quotes and commas lie below 0x40, the lowest second byte in GBK, so
        // a lead byte left in front of one could swallow it and join two fields.
        std::string readBack;
    };
    const Text texts[] = {
        {"a\"b", "a\"b"},
        {"\"", "\""},
        {"\"\"", "\"\""},
        {"1,5", "1,5"},
        {",", ","},
        {"|*|", "|*|"},  // once the package's quote marker
        {"AB|*", "AB|*"},
        {"*|x|*", "*|x|*"},
        {"x\r\ny", "x\r\ny"},
        {"x\n", "x\n"},
        {"\r", "\r"},
        {"AB\x81", "AB?"},         // a lead byte at the end, before the closing quote
        {"\x81\"", "?\""},         // before a quote
        {"\x81,", "?,"},           // before a comma
        {"\x81|*|", gbk("亅*|")},  // 0x81 0x7C is a whole character
        {gbk("男装,\"新\"款"), gbk("男装,\"新\"款")},
    };
    for (int version : {4, 5}) {
        // All combinations go into one body: 28 fields times 16 texts make 448 lines. A line break
        // that got out of its quotes would change the total number of records, which a file with a
        // single line would show less clearly.
        std::string body;
        std::vector<std::pair<std::string, int>> expected;  // read back, column
        for (const Field& field : fields) {
            for (const Text& text : texts) {
                // Starts from a fresh record each time, so exactly one value on a line is hostile
                // and a failure points to one field and one text.
                ItemRecord record = itemWithoutSkus(version);
                std::string itemId = "7";
                field.set(record, itemId, text.text);
                body += package.buildLine(record, itemId, version);
                expected.emplace_back(text.readBack, version == 4 ? field.column4 : field.column5);
            }
        }
        // Read as raw bytes and not through written(), so that the check sees the GBK exactly as
        // stored, without a conversion to UTF-8 and back.
        const std::filesystem::path path = dir.path() / "hostile.csv";
        ASSERT_TRUE(package.writeFile(body, version, path));
        const auto records = csvRecords(testing::fileText(path));
        ASSERT_TRUE(records) << records.reason() << version;
        const std::size_t headerLines = version == 4 ? 1 : 3;
        // Must hold before the loop below indexes the records: 1 + 448 for version 4 and 3 + 448
        // for version 5.
        ASSERT_EQ(records->size(), headerLines + expected.size()) << version;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const CsvRecord& line = (*records)[headerLines + i];
            // Undoes the nesting of the two loops above, with the texts running fastest. Entry 35
            // is field 35 / 16 = 2, seller_cids, with text 35 % 16 = 3, "1,5".
            const Field& field = fields[i / std::size(texts)];
            SCOPED_TRACE(std::string(field.name) + " " + std::to_string(version) + ": " +
                         texts[i % std::size(texts)].text);
            ASSERT_EQ(line.size(), version == 4 ? 46u : 47u);
            // The sign is tested before the cast, since -1 as a size_t would be an index far past
            // the end.
            if (const auto& [readBack, column] = expected[i]; column >= 0) {
                EXPECT_EQ(line[static_cast<std::size_t>(column)], readBack);
            }
        }
    }
}

TEST_F(DataPackageTest, AWrittenFileIsLoggedAndAFailedOneLeavesTheOldFileAndSaysWhy) {
    written("", 5);
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_EQ(log.messages()[0], " 文件写成功！\r\n");

    // A folder in the way of the file: the rename fails and the folder stays as it was.
    const std::filesystem::path blocked = dir.path() / "blocked.csv";
    std::filesystem::create_directory(blocked);
    // Gives the folder some content, so that the later check can tell an untouched folder from one
    // that was removed and made again.
    std::filesystem::create_directory(blocked / "inside");
    EXPECT_FALSE(package.writeFile("\"x\"\r\n", 5, blocked));
    ASSERT_EQ(log.messages().size(), 2u);
    EXPECT_TRUE(log.messages()[1].starts_with(" 文件写失败："));
    // Longer than the message with nothing after the colon, which proves that a reason was added
    // without fixing its wording.
    EXPECT_GT(log.messages()[1].size(), std::string(" 文件写失败：\r\n").size());
    EXPECT_TRUE(log.messages()[1].ends_with("\r\n"));
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
    // The two entries are "package.csv" from the first write and the blocked folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              2);  // no temporary file left behind

    // Unlike prepare, writeFile does not create missing directories; the write fails and is logged
    // like any other failure.
    EXPECT_FALSE(package.writeFile("", 4, dir.path() / "missing" / "p.csv"));
    EXPECT_TRUE(log.messages()[2].starts_with(" 文件写失败："));
}

// What an export leaves for the next one: the journal of the finished items, which a fresh start
// will not overwrite, a resume carries on from and a restart replaces.
TEST_F(DataPackageTest, AnEarlierExportsJournalIsResumedOnlyWhenAskedAndInItsVersion) {
    const std::filesystem::path save = dir.path() / "包.csv";
    {
        // A separate object in its own scope, so the second package can learn of the first only
        // through the files on disk.
        DataPackage first{log, kMallHost};
        first.deriveFolder(save);
        ASSERT_TRUE(first.prepare(StartMode::Fresh, {5}));
        ASSERT_TRUE(first.recordLine("7", "\"seven\"\r\n"));
    }  // as a crash leaves it: no settlement
    package.deriveFolder(save);
    Result<PackageStart> fresh = package.prepare(StartMode::Fresh, {5});
    ASSERT_TRUE(fresh);
    // A fresh start over an existing journal still succeeds but sets this flag, and it leaves the
    // journal alone: the resume below gets item 7 from it.
    EXPECT_TRUE(fresh->interrupted);

    // The refusal for another version does not use up the journal either, as the next resume with
    // version 5 succeeds.
    EXPECT_EQ(package.prepare(StartMode::Resume, {4}).reason(),
              "上次没有完成的导出生成的是淘宝助理 5.x 的数据包，与现在设置的版本不同。"
              "请把版本改回去再继续，或者重新开始。");
    Result<PackageStart> resumed = package.prepare(StartMode::Resume, {5});
    ASSERT_TRUE(resumed) << resumed.reason();
    EXPECT_FALSE(resumed->interrupted);
    EXPECT_EQ(resumed->doneItems, (std::vector<JournalItem>{{"7", "\"seven\"\r\n"}}));

    Result<PackageStart> restarted = package.prepare(StartMode::Restart, {5});
    ASSERT_TRUE(restarted);
    EXPECT_TRUE(restarted->doneItems.empty());
    // Resuming right after the restart shows that the restart emptied the journal on disk and not
    // only the list it returned.
    EXPECT_TRUE(package.prepare(StartMode::Resume, {5})->doneItems.empty());

    // A journal that cannot be parsed stops the resume with a reason; taking it for an empty one
    // would silently drop the finished items.
    ASSERT_TRUE(writeFileAtomically(journalPathOf(save), "宝贝名称\r\n"));
    EXPECT_TRUE(
        package.prepare(StartMode::Resume, {5})
            .reason()
            .starts_with("上次导出的记录 " + pathUtf8(journalPathOf(save)) + " 无法读取："));
}

// At its end a job removes the pictures it (or the export it carries on from, or the package it
// replaces) wrote that no line names; nothing else of the folder, and nothing outside it.
TEST_F(DataPackageTest, TheEndSweepsThePicturesNoLineNames) {
    const std::filesystem::path save = dir.path() / "包.csv";
    const std::filesystem::path folder = dir.path() / "包";
    const auto pictureLine = [&](const std::string& name) {
        ItemRecord record = itemWithoutSkus(5);
        // Replaced by a description the listing tool takes, because the test expects settle to
        // report no findings.
        record.desc = "<p>A description the listing tool takes.</p>";
        record.picture = name + ":1:0:|;";
        return package.buildLine(record, "1", 5);
    };
    const std::string kept(32, 'a');
    const std::string replacedOnly(32, 'b');
    const std::string png = "\x89PNG\r\n\x1a\n";
    std::filesystem::create_directories(folder / "标题");
    // Three files that this job does not write: a picture of the replaced package, a file of the
    // seller's, and one outside the folder that the journal names.
    for (const std::filesystem::path& file :
         {folder / (replacedOnly + ".tbi"), folder / "seller's notes.txt",
          dir.path() / "outside.tbi"}) {
        ASSERT_TRUE(writeFileAtomically(file, png));
    }
    // The package being replaced names a picture the new one will not.
    ASSERT_TRUE(package.writeFile(pictureLine(replacedOnly), 5, save));
    // A journal whose record points outside the folder.
    ASSERT_TRUE(
        writeFileAtomically(journalPathOf(save), "tavelund-journal 1 5\nP 14\n../outside.tbi\n"));

    package.deriveFolder(save);
    // The old package file and the old journal have to be in place by now, since they tell which
    // pictures the earlier export wrote; the write further down replaces the package file.
    ASSERT_TRUE(package.prepare(StartMode::Restart, {5}));
    // storePicture hands back something to wait on, and the test waits so that both files are
    // written before settle looks through the folder.
    ASSERT_TRUE(package.storePicture(folder / (kept + ".tbi"), png).wait());
    ASSERT_TRUE(
        package.storePicture(folder / "标题" / "d.png", png).wait());  // a description picture
    ASSERT_TRUE(package.writeFile(pictureLine(kept), 5, save));
    const PackageSettlement settled = package.settle({});

    EXPECT_EQ(settled.findings, 0u);
    EXPECT_TRUE(settled.retryList.empty());
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
        left.push_back(entry.path().lexically_relative(dir.path()).string());
    }
    // The picture of the replaced package and "d.png" are gone, and with the latter its emptied
    // folder "标题". The journal is gone as well, since no row failed. The notes stay because no
    // record names them.
    EXPECT_THAT(left, ::testing::UnorderedElementsAre("包.csv", "包", "包/" + kept + ".tbi",
                                                      "包/seller's notes.txt", "outside.tbi"));
    EXPECT_EQ(log.messages().back(), " 数据包检查：没有发现问题\r\n");
}

// Rows that gave no line are listed beside the package, and the journal stays for the export of
// that list into the same package; once nothing failed, both go.
TEST_F(DataPackageTest, FailedRowsAreListedForARetryThatCarriesOn) {
    const std::filesystem::path save = dir.path() / "包.csv";
    const std::vector<ItemListRow> failed = {
        {gbk("第二个宝贝"), "9.5", "http://item.localhost/2", "2"}};
    package.deriveFolder(save);
    ASSERT_TRUE(package.prepare(StartMode::Fresh, {5}));
    ASSERT_TRUE(package.recordLine("1", "\"one\"\r\n"));
    ASSERT_TRUE(package.writeFile("\"one\"\r\n", 5, save));
    // Passing the failed rows is what makes settle write the list and keep the journal; the
    // package file itself holds only the finished line.
    const PackageSettlement settled = package.settle(failed);
    EXPECT_EQ(settled.retryList, dir.path() / "包.csv.retry.txt");
    // A list that cannot be loaded gives an empty one and so fails the comparison. The rows must
    // survive the round trip in full, GBK title included, as the next export is started from them.
    EXPECT_EQ(ItemListFile::load(settled.retryList).valueOr({}), failed);
    EXPECT_EQ(log.messages().back(),
              " 失败的宝贝已列入 " + pathUtf8(settled.retryList) +
                  "，导入这个列表再生成数据包（继续上次的导出）即可补上\r\n");
    EXPECT_TRUE(std::filesystem::exists(journalPathOf(save)));

    ASSERT_EQ(package.prepare(StartMode::Resume, {5})->doneItems.size(), 1u);
    ASSERT_TRUE(package.recordLine("2", "\"two\"\r\n"));
    // The body has to hold the resumed line as well as the new one, because writeFile replaces the
    // whole file and takes nothing from the journal.
    ASSERT_TRUE(package.writeFile("\"one\"\r\n\"two\"\r\n", 5, save));
    EXPECT_TRUE(package.settle({}).retryList.empty());
    // The path comes from the first settlement, since the second one returns an empty path after
    // deleting the list.
    EXPECT_FALSE(std::filesystem::exists(settled.retryList));
    EXPECT_FALSE(std::filesystem::exists(journalPathOf(save)));
}

}  // namespace
}  // namespace tavelund
