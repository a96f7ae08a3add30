// Whole export jobs against the sandbox: the gateway, the record, the rules, the pictures and
// the package file, for items of the sandbox's catalogue.

#include "export/MarketplaceStages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "api/GatewayRequest.h"
#include "export/Answers.h"
#include "export/ExportJob.h"
#include "export/PackageLayout.h"
#include "export/PackageReader.h"
#include "export/StandIns.h"
#include "net/ComHttpRequest.h"
#include "net/FetchBytes.h"
#include "net/HttpEngine.h"
#include "sandbox/Catalogue.h"
#include "sandbox/MarketState.h"
#include "support/FileText.h"
#include "support/Gbk.h"
#include "support/PictureName.h"
#include "support/RecordingLog.h"
#include "support/SandboxSuite.h"
#include "support/StageSetUp.h"
#include "support/TempDir.h"
#include "support/WaitFor.h"
#include "text/Encoding.h"
#include "text/FileWriting.h"
#include "text/GbkText.h"

namespace tavelund {
namespace {

using testing::gbk;
using testing::utf8;

CredentialList sandboxCredentials() {
    std::vector<AppCredential> credentials;
    for (const auto& [key, secret] : sandbox::sandboxCredentials()) {
        credentials.push_back({key, secret});
    }
    return CredentialList(credentials);
}

// When told to, holds the package line of list row 1 until another item is done (its line is
// in the body before the worker logs "下载完成！"), so the items finish in the order 2, 1.
class SecondFinishesFirst : public ForwardingStages {
public:
    SecondFinishesFirst(std::unique_ptr<ItemStages> stages, const testing::RecordingLog& log,
                        bool hold)
        : ForwardingStages(std::move(stages)), log_(log), hold_(hold) {}

    Result<std::string> packageLine(WorkerContext& context, const ItemRecord& record) override {
        if (hold_ && context.itemNumber == 1) {
            testing::waitFor([this] {
                const std::vector<std::string> lines = log_.messages();
                return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
                    return line.ends_with(" 下载完成！\r\n");
                });
            });
        }
        return ForwardingStages::packageLine(context, record);
    }

private:
    const testing::RecordingLog& log_;
    const bool hold_;
};

class SecondFinishesFirstFactory : public ItemStagesFactory {
public:
    SecondFinishesFirstFactory(ItemStagesFactory& factory, const testing::RecordingLog& log)
        : factory_(factory), log_(log) {}
    std::unique_ptr<ItemStages> create(WorkerContext& context) override {
        return std::make_unique<SecondFinishesFirst>(factory_.create(context), log_, holdFirstItem);
    }

    bool holdFirstItem = false;

private:
    ItemStagesFactory& factory_;
    const testing::RecordingLog& log_;
};

// A picture entry's shape: 32 lower-case hexadecimal characters, then `tail`.
struct PictureEntry {
    std::string name;
    std::string tail;
};

std::vector<PictureEntry> pictureEntries(const std::string& picture) {
    std::vector<PictureEntry> entries;
    for (std::size_t start = 0; start < picture.size();) {
        const std::size_t end = picture.find("|;", start);
        if (end == std::string::npos || end - start < 32) {
            ADD_FAILURE() << "not a picture entry: " << picture.substr(start);
            break;
        }
        entries.push_back(
            {picture.substr(start, 32), picture.substr(start + 32, end - start - 32)});
        start = end + 2;
    }
    return entries;
}

// A title over 60 GBK bytes is cut at a character boundary as the record is read, the cut-off
// text logged with the item; with the setting off it stays whole, for the check to report.
TEST(MarketplaceStagesTest, ALongTitleIsCutAtACharacterBoundaryWhenTheSettingSays) {
    testing::TempDir dir;
    testing::StageSetUp worker;
    worker.context.workerNumber = 3;
    worker.context.itemNumber = 2;
    worker.context.rowCount = 5;
    worker.context.itemId = "520001";
    DataPackage package{worker.log, "detail.tmall.localhost"};
    MarketplaceStages stages(GatewayRequest("http://gw.localhost/router/rest"), worker.transfers,
                             package);
    std::string answer = testing::answerWithoutSkus();
    const std::string title =
        "x" + std::string(20, 'a') + "春夏新款韩版修身显瘦连衣裙女装中长款雪纺裙";
    const std::size_t start = answer.find("<title>") + 7;
    answer.replace(start, answer.find("</title>") - start, title);
    XmlDocument document;
    ASSERT_TRUE(document.load(answer));

    Result<ItemRecord> record = stages.readRecord(worker.context, document);
    ASSERT_TRUE(record) << record.reason();
    // 21 bytes and 19 characters of two: the 20th would end at byte 61.
    EXPECT_EQ(record->title,
              testing::gbk("x" + std::string(20, 'a') + "春夏新款韩版修身显瘦连衣裙女装中长款雪"));
    EXPECT_EQ(worker.log.messages(),
              (std::vector<std::string>{
                  " 线程：3 第：2/5 个宝贝（ID 520001）标题超过 60 字节，已截去：纺裙\r\n"}));

    ExportOptions whole;
    whole.cutLongTitles = false;
    worker.options.set(whole);
    record = stages.readRecord(worker.context, document);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->title, testing::gbk(title));
}

class MarketplaceExportTest : public testing::SandboxSuite {
protected:
    void SetUp() override {
        ASSERT_EQ(control("/reset"), "ok");
        sandbox().clearLog();
        package.deriveFolder(dir.path() / "宝贝包.csv");
        job.emplace(ExportJobSetup{items, log, options, observer, stages, package, credentials,
                                   sandbox().transferLimits()});
        job->setSavePath(dir.path() / "宝贝包.csv");
    }

    void addItem(const sandbox::CatalogueItem& item) {
        items.append({gbk("宝贝"), "", "", item.numIid});
    }

    // Runs the job to its end and gives the package file back in UTF-8.
    std::string exported() {
        EXPECT_TRUE(testing::started(job->start()));
        EXPECT_TRUE(testing::waitFor([this] { return observer.completions().size() == 1; }));
        const std::string bytes = testing::fileText(dir.path() / "宝贝包.csv");
        return utf8(bytes);
    }

    // The picture entries of the line whose item id is `itemId`, each checked against the file
    // it names: the bytes of the catalogue's picture at that place.
    std::string checkedPictureText(const std::string& file, const sandbox::CatalogueItem& item,
                                   const std::string& mainTag, const std::string& propertyTag) {
        const auto records = csvRecords(file);
        EXPECT_TRUE(records) << records.reason();
        const std::size_t idColumn = mainTag == ":0:" ? 44 : 36;
        const std::size_t pictureColumn = mainTag == ":0:" ? 35 : 28;
        for (const CsvRecord& record : records.valueOr(std::vector<CsvRecord>{})) {
            if (record.size() <= idColumn || record[idColumn] != item.numIid) {
                continue;
            }
            const std::vector<PictureEntry> entries = pictureEntries(record[pictureColumn]);
            EXPECT_EQ(entries.size(), item.itemImgs.size() + item.propImgs.size());
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const bool main = i < item.itemImgs.size();
                const sandbox::CataloguePicture& picture =
                    main ? item.itemImgs[i] : item.propImgs[i - item.itemImgs.size()];
                EXPECT_TRUE(testing::looksLikePictureName(entries[i].name)) << entries[i].name;
                EXPECT_EQ(entries[i].tail, main ? mainTag + std::to_string(i) + ":"
                                                : propertyTag + picture.properties);
                const std::string bytes =
                    testing::fileText(dir.path() / "宝贝包" / (entries[i].name + ".tbi"));
                EXPECT_EQ(bytes, sandbox::Catalogue::pictureBytes(picture));
            }
            return record[pictureColumn];
        }
        ADD_FAILURE() << "no line for " << item.numIid;
        return {};
    }

    // The description as its field holds it, its pictures left alone. Of what the rewriting
    // changes, a CDATA description of the catalogue holds raw quotes, commas and CR LF only: each
    // quote is doubled, each comma becomes "，" and the line ends go.
    std::string descriptionField(const sandbox::CatalogueItem& item) {
        EXPECT_TRUE(item.descInCdata);
        const std::string desc = gbk(item.desc(sandbox().port()));
        for (const char* entity : {"&quot;", "&lt;", "&gt;", "&amp;nbsp;", "&amp;ldquo;"}) {
            EXPECT_EQ(desc.find(entity), std::string::npos) << entity;
        }
        return utf8(
            replaceAll(replaceAll(replaceAll(desc, "\"", "\"\""), ",", gbk("，")), "\r\n", ""));
    }

    const sandbox::Catalogue catalogue;
    const CredentialList credentials = sandboxCredentials();
    testing::TempDir dir;
    ItemList items;
    testing::RecordingLog log;
    OptionsSnapshot options;
    testing::RecordingObserver observer;
    DataPackage package{log, "detail.tmall.localhost"};
    MarketplaceStagesFactory marketplace{url("gw", "/router/rest"), package};
    std::optional<ExportJob> job;
    SecondFinishesFirstFactory stages{marketplace, log};
};

// Price at 110 % to one decimal place, stock 99, and two replacement pairs.
ExportOptions sellerOptions(int version) {
    ExportOptions options;
    options.adjustPrice = true;
    options.pricePercent = "110";
    options.priceDecimals = "1";
    options.unifyStock = true;
    options.stockValue = "99";
    options.replacements = {{{gbk("保温杯"), gbk("水杯")}, {gbk("爆款"), gbk("热款")}, {}}};
    options.packageVersion = version;
    return options;
}

class MarketplaceLineTest : public MarketplaceExportTest,
                            public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(BothVersions, MarketplaceLineTest, ::testing::Values(4, 5));

TEST_P(MarketplaceLineTest, ItemsWithAndWithoutSkusMakeTheLinesOfTheLayoutInFinishingOrder) {
    const sandbox::CatalogueItem& withSkus = catalogue.items()[13];
    const sandbox::CatalogueItem& withoutSkus = catalogue.items()[9];
    // What the expected lines below are written from.
    ASSERT_EQ(withSkus.numIid, "520000686483");
    ASSERT_EQ(withSkus.title, "热卖 保温杯2*3米 女");
    ASSERT_EQ(withSkus.skus.size(), 3u);
    ASSERT_EQ(withSkus.skus[0].price, "12.50");
    ASSERT_EQ(withSkus.price, "12.50");  // the lowest of its SKUs', as the marketplace shows it
    ASSERT_EQ(withSkus.freightPayer, "other");
    ASSERT_EQ(withoutSkus.numIid, "520000444785");
    ASSERT_EQ(withoutSkus.title, "韩版 真皮女包\"爆款\" 男款");
    ASSERT_TRUE(withoutSkus.skus.empty());
    ASSERT_EQ(withoutSkus.price, "19.9");
    ASSERT_EQ(withoutSkus.freightPayer, "seller");
    ASSERT_EQ(withoutSkus.hasWarranty, "True");

    const int version = GetParam();
    addItem(withSkus);
    addItem(withoutSkus);
    stages.holdFirstItem = true;
    options.set(sellerOptions(version));
    const std::string file = exported();
    const bool v4 = version == 4;
    const std::string mainTag = v4 ? ":0:" : ":1:";
    const std::string propertyTag = v4 ? ":1:0:" : ":2:0:";
    const std::string skuPictures = checkedPictureText(file, withSkus, mainTag, propertyTag);
    const std::string plainPictures = checkedPictureText(file, withoutSkus, mainTag, propertyTag);

    // 12.50 at 110 % is 13.75, which rounds to 13.8, for the item and each of its SKUs. The
    // seller does not own the item: the answer has no outer ids. The item's quantity is its SKUs'
    // (3 × 99); the other item's the stock rule's; the source shop's categories are left out.
    ASSERT_EQ(withSkus.outerId, "");
    ASSERT_EQ(withoutSkus.outerId, "TV-90753");
    const std::string skus =
        "13.8:99::1627207:28320;20509:28316;"
        "13.8:99::1627207:28326;20509:28315;"
        "13.8:99::1627207:28341;20509:28315;;";
    const std::string props =
        "20000:3275069;1627207:28320;20509:28316;1627207:28326;20509:28315;1627207:28341;"
        "20509:28315;";
    const std::string skuLine =
        v4 ? "\"热卖 水杯2 3米 "
             "女\",50010850,\"\",0,\"广东\",\"广州\",\"1\",13.8,0,297,14,"
             "other,10.00,20.00,8.00,,,0,0,1,0,1,\"2013-09-25 10:05:03\",,\"" +
                 descriptionField(withSkus) + "\",,\"" + props +
                 "\",,,0,0,\"2013-09-28 14:30:00\",200,,0,\"" + skuPictures + "\",\"\",\"" + skus +
                 "\",\"\",\"\",\"\",\"1627207:28320:深灰色;;\",0,\"520000686483\",520000686483,"
                 "\"http://detail.tmall.localhost/item.htm?id=520000686483&\"\r\n"
           : "\"热卖 水杯2 3米 女\",50010850,\"\",1,\"广东\",\"广州\",1,13.8,0,297,14,"
             "other,10.00,20.00,8.00,0,0,1,0,\"2013-09-25 10:05:03\",\"" +
                 descriptionField(withSkus) + "\",\"" + props +
                 "\",0,0,\"2013-09-28 14:30:00\",200,,0,\"" + skuPictures + "\",\"\",\"" + skus +
                 "\",\"\",\"\",\"\",\"1627207:28320:深灰色;\",0,520000686483,0,2,,1,0,0,,\"\","
                 "bulk:0.5,\r\n";
    // 19.9 at 110 % is 21.89, which rounds to 21.9.
    const std::string plainLine =
        v4 ? "\"韩版 真皮女包\"\"热款\"\" "
             "男款\",162104,\"\",0,\"北京\",\"北京\",\"1\",21.9,"
             "0,99,7,2,8.00,0.00,10.00,,,0,0,1,0,1,\"2013-09-20 10:05:03\",,\"" +
                 descriptionField(withoutSkus) +
                 "\",,\"20000:3275069;\",,,0,0,\"2013-09-28 20:30:00\",instock,,0,\"" +
                 plainPictures +
                 "\",\"\",\";\",\"20000\",\"自定义品牌\",\"TV-90753\",\";;\",0,\"520000444785\","
                 "520000444785,\"http://detail.tmall.localhost/item.htm?id=520000444785&\"\r\n"
           : "\"韩版 真皮女包\"\"热款\"\" 男款\",162104,\"\",1,\"北京\",\"北京\",1,21.9,0,"
             "99,7,1,8.00,0.00,10.00,0,0,1,0,\"2013-09-20 10:05:03\",\"" +
                 descriptionField(withoutSkus) +
                 "\",\"20000:3275069;\",0,0,\"2013-09-28 20:30:00\",instock,,0,\"" + plainPictures +
                 "\",\"\",\";\",\"20000\",\"自定义品牌\",\"TV-90753\",\";\",0,520000444785,0,2,,1,"
                 "0,0,,\"\",,1.25\r\n";

    EXPECT_EQ(file, utf8(packageHeader(version)) + plainLine + skuLine);
    EXPECT_EQ(observer.completions().back(), (JobTotals{2, 2, 0, 0, Status(), 0, {}}));
    const std::vector<std::string> messages = log.messages();
    EXPECT_EQ(
        std::vector<std::string>(messages.end() - 3, messages.end()),
        (std::vector<std::string>{" 文件写成功！\r\n", " 数据包检查：没有发现问题\r\n",
                                  " 数据包共 2 个宝贝，失败 0 个宝贝，0 张图片未能下载\r\n"}));
}

// The gateway answers only the fields a request names, as the sandbox does: every value the
// export reads from the answer to its own request is the one the whole record holds.
TEST_F(MarketplaceExportTest, EveryFieldTheExportReadsIsAskedFor) {
    const GatewayRequest gateway(url("gw", "/router/rest"));
    const Transfers transfers;
    const AppCredential& credential = credentials.at(1);
    const auto picturePaths = [](const XmlDocument& document, const std::string& list,
                                 std::initializer_list<const char*> parts) {
        std::vector<std::string> texts;
        for (int k = 1; k <= document.childCount(list); ++k) {
            for (const char* part : parts) {
                texts.push_back(document.text(list + "/@" + std::to_string(k) + "/" + part));
            }
        }
        return texts;
    };
    int withEveryField = 0;
    for (const sandbox::CatalogueItem& item : catalogue.items()) {
        const Result<HttpAnswer> answer =
            HttpEngine::fetch(transfers, gateway.itemGetUrl(item.numIid, credential));
        ASSERT_TRUE(answer) << answer.reason();
        XmlDocument asked;
        XmlDocument whole;
        ASSERT_TRUE(asked.load(answer->body));
        ASSERT_TRUE(whole.load(sandbox::itemAnswerXml(item, sandbox().port())));
        const ItemRecord read = ItemRecord::read(asked, 5, options);
        ASSERT_FALSE(read.title.empty()) << item.numIid;
        EXPECT_TRUE(read == ItemRecord::read(whole, 5, options)) << item.numIid;
        const std::string root = "item_get_response/item/";
        EXPECT_EQ(asked.text(root + "desc"), whole.text(root + "desc"));
        EXPECT_EQ(picturePaths(asked, root + "item_imgs", {"url", "position"}),
                  picturePaths(whole, root + "item_imgs", {"url", "position"}));
        EXPECT_EQ(picturePaths(asked, root + "prop_imgs", {"url", "properties"}),
                  picturePaths(whole, root + "prop_imgs", {"url", "properties"}));
        // Fields the gateway was not asked for stay out (the SKUs' ids, the pictures' ids).
        EXPECT_LT(answer->body.size(), sandbox::itemAnswerXml(item, sandbox().port()).size());
        withEveryField += !item.features.empty() && !item.outerId.empty() && !item.skus.empty();
    }
    EXPECT_GT(withEveryField, 0);  // so that a field left out of the request shows
}

TEST_F(MarketplaceExportTest, AJobWhoseItemsAllFailWritesTheHeaderAlone) {
    items.append({"a", "", "", "1"});  // not in the catalogue: the gateway names no item
    items.append({"b", "", "", ""});
    items.append({"c", "", "", "x"});
    const std::string file = exported();
    EXPECT_EQ(file, utf8(packageHeader(5)));
    std::vector<JobTotals> completions = observer.completions();
    ASSERT_EQ(completions.size(), 1u);
    // Which item fails first is the workers' race; each has a reason.
    EXPECT_FALSE(completions[0].firstFailure.empty());
    completions[0].firstFailure.clear();
    EXPECT_EQ(
        completions,
        (std::vector<JobTotals>{{3, 0, 3, 0, Status(), 0, dir.path() / "宝贝包.csv.retry.txt"}}));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "宝贝包"));
}

TEST_F(MarketplaceExportTest, EveryTitleOfTheCatalogueKeepsTheColumnsWhole) {
    // The first items carry every character the cleaning removes, a double quote and "亅".
    for (int i = 0; i < 14; ++i) {
        addItem(catalogue.items()[static_cast<std::size_t>(i)]);
    }
    const std::string file = exported();
    const auto records = csvRecords(gbk(file));
    ASSERT_TRUE(records) << records.reason();
    ASSERT_EQ(records->size(), 3u + 14u);
    for (std::size_t i = 3; i < records->size(); ++i) {
        EXPECT_EQ((*records)[i].size(), 47u) << i;
    }
    EXPECT_EQ(observer.completions(), (std::vector<JobTotals>{{14, 14, 0, 0, Status(), 0, {}}}));
    // "亅" keeps its second byte although it is "|".
    EXPECT_NE(file.find("修身连衣裙亅字挂钩"), std::string::npos);
}

TEST_F(MarketplaceExportTest, DescriptionPicturesLandInTheFolderOfTheCleanedTitle) {
    const sandbox::CatalogueItem& cdata = catalogue.pictureShowcase(true);
    const sandbox::CatalogueItem& entities = catalogue.pictureShowcase(false);
    // Cleaned, the second title's "." becomes a space; the folders leave out "/", "%" and spaces.
    ASSERT_EQ(cdata.title, "描述图片 样品/一 100%");
    ASSERT_EQ(entities.title, "描述图片 样品/二.款");
    const std::map<std::string, std::filesystem::path> folders = {
        {cdata.numIid, dir.path() / "宝贝包" / "描述图片样品一100"},
        {entities.numIid, dir.path() / "宝贝包" / "描述图片样品二款"}};
    addItem(cdata);
    addItem(entities);
    ExportOptions settings;
    settings.downloadDescriptionImages = true;  // and a failed picture is tried again
    options.set(settings);

    const auto records = csvRecords(gbk(exported()));
    ASSERT_TRUE(records) << records.reason();
    ASSERT_EQ(records->size(), 3u + 2u);
    for (std::size_t i = 3; i < records->size(); ++i) {
        const CsvRecord& record = (*records)[i];
        ASSERT_EQ(record.size(), 47u);
        // The listing tool reads one quote for each doubled quote of the description.
        const std::string desc = utf8(record[20]);
        EXPECT_TRUE(desc.starts_with("<P>面料舒适，做工精细 \"实拍\"</P><P><img src=\"file:///"))
            << desc;
        for (const char* remote : {"http", "HTTP", ".alicdn.com", ".localhost"}) {
            EXPECT_EQ(desc.find(remote), std::string::npos) << "every picture stored or removed";
        }
        // Pictures 0 (twice), 1, 2, 3, 6 and 7 point at the six files of the folder; picture 4's
        // address, its "," read as "，", finds only a 404 page, which is no picture.
        int local = 0;
        for (std::size_t at = desc.find("file://"); at != std::string::npos;
             at = desc.find("file://", at + 1)) {
            const std::string address = desc.substr(at, desc.find_first_of("\"'", at) - at);
            EXPECT_NE(ComHttpRequest::fetch(Transfers(), address).valueOr({}).body, "") << address;
            ++local;
        }
        EXPECT_EQ(local, 7);
        const std::filesystem::path& folder = folders.at(record[36]);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                                std::filesystem::directory_iterator()),
                  6);
    }
}

// A package for a Windows machine: its description pictures are named where they will be
// there, and the package folder here holds each of them under the same names, which the export's
// own check finds and keeps.
TEST_F(MarketplaceExportTest, DescriptionPicturesForAnotherMachineNameTheImportFolder) {
    const sandbox::CatalogueItem& item = catalogue.pictureShowcase(true);
    addItem(item);
    ExportOptions settings;
    settings.downloadDescriptionImages = true;
    settings.importFolder = gbk("D:\\宝贝包\\pkg");
    options.set(settings);

    const auto records = csvRecords(gbk(exported()));
    ASSERT_TRUE(records) << records.reason();
    ASSERT_EQ(records->size(), 3u + 1u);
    const std::string desc = utf8((*records)[3][20]);
    const std::string prefix = "file:///D:\\宝贝包\\pkg\\";
    int pictures = 0;
    for (std::size_t at = desc.find("file://"); at != std::string::npos;
         at = desc.find("file://", at + 1)) {
        const std::string address = desc.substr(at, desc.find_first_of("\"'", at) - at);
        ASSERT_TRUE(address.starts_with(prefix)) << address;
        const std::string relative = address.substr(prefix.size());
        const std::size_t slash = relative.find('\\');
        ASSERT_NE(slash, std::string::npos) << address;
        EXPECT_EQ(relative.substr(0, slash), "描述图片样品一100");
        EXPECT_FALSE(testing::fileText(dir.path() / "宝贝包" / relative.substr(0, slash) /
                                       relative.substr(slash + 1))
                         .empty())
            << address;
        ++pictures;
    }
    EXPECT_EQ(pictures, 7);
    EXPECT_EQ(observer.completions(), (std::vector<JobTotals>{{1, 1, 0, 3, Status(), 0, {}}}));
    EXPECT_TRUE(log.messages().back().starts_with(" 数据包是为另一台电脑做的"))
        << log.messages().back();
}

}  // namespace
}  // namespace tavelund
