// The description stage against the sandbox's two picture showcases (sandbox/Catalogue.h): the
// rewritten text, the picture passes in each failure mode with "taobao pictures only" on and
// off, the files written and the requests made.

#include "export/DescriptionStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <tuple>

#include "export/DownloadsAtOnce.h"
#include "export/ExportJournal.h"
#include "export/PictureAddress.h"
#include "net/ComHttpRequest.h"
#include "net/FetchBytes.h"
#include "sandbox/Catalogue.h"
#include "support/FileText.h"
#include "support/Gbk.h"
#include "support/RecordingLog.h"
#include "support/SandboxSuite.h"
#include "support/StageSetUp.h"
#include "support/TempDir.h"
#include "support/WaitFor.h"
#include "text/FileWriting.h"
#include "text/GbkText.h"
#include "text/Md5Text.h"

namespace tavelund {
namespace {

using sandbox::CatalogueItem;
using sandbox::CataloguePicture;
using testing::gbk;

// The showcase's description rewritten, the same for both forms: every quote doubled, the comma
// full-width, the line ends gone. "{k}" stands for the address of picture k.
constexpr std::string_view kRewritten =
    "<P>面料舒适，做工精细 \"\"实拍\"\"</P>"
    "<P><img src=\"\"{0}\"\" alt=\"\"正面\"\"></P>"
    "<P><IMG SRC='{1}' ALIGN='absmiddle'></P>"
    "<P><img src=\"\"{2}\"\"><Img Src=\"\"{3}\"\"></P>"
    "<P><img src=\"\"{4}\"\"></P>"
    "<P><img src=\"\"{5}\"\"><img src=\"\"{6}\"\"></P>"
    "<P><img src=\"\"{0}\"\"></P>"
    "<TABLE><TR><TD background=\"\"{7}\"\">细节</TD>"
    "<td BACKGROUND='{8}'>尺码</td></TR></TABLE>";

// The pictures each pass visits: the image tags (picture 0 twice), then the backgrounds.
const std::vector<std::vector<int>> kVisits = {{0, 1, 2, 3, 4, 5, 6, 0}, {7, 8}};

// The type of each picture's first download; a download that fails gives no type.
const std::string kTypes[] = {"jpg", "png", "gif", "jpg", ".JPG", ".JPG", ".JPG", "jpg", ".JPG"};

// Picture 4 is asked for with a full-width comma and gets a 404 page, which is no picture;
// pictures 5 and 8 always answer with no bytes, picture 6 the first time only.
bool alwaysFails(int picture) {
    return picture == 4 || picture == 5 || picture == 8;
}
bool firstFails(int picture) {
    return alwaysFails(picture) || picture == 6;
}
std::string reasonOf(int picture) {
    return picture == 4 ? "HTTP 404" : "the answer is empty";
}

// The form of the answer, the failure mode, "taobao pictures only", the pictures downloaded at
// once.
using Setting = std::tuple<bool, ImageFailureMode, bool, int>;

enum class Fate { Local, Remote, Removed };

class DescriptionStageTest : public testing::SandboxSuite {
protected:
    void SetUp() override {
        ASSERT_EQ(control("/reset"), "ok");
        sandbox().clearLog();
        package.deriveFolder(dir.path() / "宝贝包.csv");
        ASSERT_TRUE(package.prepare(StartMode::Fresh, {.version = 5}));
        // Its folder is "样品一款100".
        record.title = gbk("样品/一.款 100%");
        context.workerNumber = 3;
        context.rowCount = 7;
        context.itemNumber = 2;
    }

    Status run(const CatalogueItem& item) {
        XmlDocument document;
        EXPECT_TRUE(document.load(sandbox::itemAnswerXml(item, sandbox().port())));
        return stage.run(context, document, record, package);
    }

    // Picture k's address as the rewritten description holds it, without its scheme and "//"
    // (GBK).
    std::string captured(const CataloguePicture& picture, bool cdata) const {
        const std::string written = picture.url(sandbox().port());
        const std::string address = gbk(written.substr(written.find("//") + 2));
        return replaceAll(replaceAll(address, ",", gbk("，")), "&", cdata ? "&amp;" : "&amp;amp;");
    }

    std::filesystem::path pictureFolder() const { return dir.path() / "宝贝包" / "样品一款100"; }
    // The file's address: the folder's path as UTF-8, percent-encoded.
    std::string localAddress(const std::string& name) const {
        const std::string base = dir.path().generic_string();
        EXPECT_EQ(base.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                         "0123456789-._~/"),
                  std::string::npos)
            << "the test writes the temporary folder into addresses as it is";
        return "file://" + base +
               "/%E5%AE%9D%E8%B4%9D%E5%8C%85/%E6%A0%B7%E5%93%81%E4%B8%80%E6%AC%BE100/" + name;
    }

    std::map<std::string, std::string> filesInPictureFolder() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(pictureFolder())) {
            const std::string bytes = testing::fileText(entry.path());
            files[entry.path().filename().string()] = bytes;
        }
        return files;
    }

    std::vector<std::string> requests() const {
        std::vector<std::string> lines;
        for (const testing::LoggedRequest& request : sandbox().requests()) {
            lines.push_back(request.header("Host") + " " + request.target);
        }
        return lines;
    }

    const sandbox::Catalogue catalogue;
    testing::TempDir dir;
    testing::StageSetUp worker{sandbox().transferLimits()};
    testing::RecordingLog& log = worker.log;
    OptionsSnapshot& options = worker.options;
    WorkerContext& context = worker.context;
    DataPackage package{log, "detail.tmall.localhost"};
    ItemRecord record;
    DescriptionStage stage;
};

const std::string kStartLine = "线程：3  开始获取 第：2/7  个宝贝   描述信息！\r\n";
const std::string kDoneLine = "线程：3  成功获取 第：2/7  个宝贝   描述信息！\r\n";

class DescriptionPictures : public DescriptionStageTest,
                            public ::testing::WithParamInterface<Setting> {
protected:
    bool cdata() const { return std::get<0>(GetParam()); }
    const CatalogueItem& item() const { return catalogue.pictureShowcase(cdata()); }
    ImageFailureMode mode() const { return std::get<1>(GetParam()); }
    const CataloguePicture& source(int picture) const {
        return item().descPictures[static_cast<std::size_t>(picture)];
    }
    bool taobaoOnly() const { return std::get<2>(GetParam()); }
    int atOnce() const { return std::get<3>(GetParam()); }

    Fate fateOf(int picture) const {
        if (taobaoOnly() && picture == 1) {
            return Fate::Remote;  // not on the marketplace's host
        }
        if (!firstFails(picture)) {
            return Fate::Local;
        }
        switch (mode()) {
            case ImageFailureMode::Keep:
                return Fate::Remote;
            case ImageFailureMode::Delete:
                return Fate::Removed;
            default:
                return alwaysFails(picture) ? Fate::Removed : Fate::Local;
        }
    }

    std::vector<std::string> expectedLog() const {
        std::vector<std::string> lines = {kStartLine, kDoneLine};
        for (std::size_t pass = 0; pass < kVisits.size(); ++pass) {
            const std::size_t count = kVisits[pass].size();
            for (std::size_t k = 1; k <= count; ++k) {
                const int picture = kVisits[pass][k - 1];
                const std::string at = std::to_string(k) + "/" + std::to_string(count);
                if (taobaoOnly() && picture == 1) {
                    lines.push_back(" 线程：3  正在下载第:2/7 个宝贝 描述图片 " + at +
                                    "  非淘宝空间图片 已跳过\r\n");
                    continue;
                }
                lines.push_back(" 线程：3  正在下载第:2/7 个宝贝 描述图片 " + at + "\r\n");
                if (!firstFails(picture)) {
                    continue;
                }
                const bool retried = mode() == ImageFailureMode::RetryThenDelete;
                if (retried) {
                    lines.push_back(" 线程：3  第:2/7 个宝贝 描述图片 字节集为0 正在重新下载 " +
                                    at + "\r\n");
                }
                if (alwaysFails(picture) || !retried) {
                    lines.push_back(" 线程：3  第:2/7 个宝贝 描述图片 " + at + " 下载失败 " +
                                    source(picture).scheme +
                                    testing::utf8(captured(source(picture), cdata())) + "：" +
                                    reasonOf(picture) + "\r\n");
                }
                if (mode() == ImageFailureMode::Delete) {
                    lines.push_back(" 线程：3  第:2/7 个宝贝 描述图片 字节集为0 已经删除 " + at +
                                    "\r\n");
                } else if (retried) {
                    if (alwaysFails(picture) && pass == 1) {  // the first pass logs no failure
                        lines.push_back(
                            " 线程：3  第:2/7 个宝贝 描述图片 字节集为0 "
                            "重新下载失败===已经删除图片 " +
                            at + "\r\n");
                    }
                }
            }
        }
        return lines;
    }

    // Each visit's downloads, with the targets as they go on the wire.
    std::vector<std::string> expectedRequests(const CatalogueItem& item) const {
        const std::string port = std::to_string(sandbox().port());
        // The marketplace's names on their default ports, as the connect-to table reaches them.
        const std::string img = "img.alicdn.com /imgextra/" + item.numIid;
        const std::string gd1 = "gd1.alicdn.com /imgextra/" + item.numIid;
        const std::string targets[] = {
            img + "/desc_a.jpg",
            "img.shoppics.localhost:" + port + " /imgextra/" + item.numIid + "/desc_b.png",
            img + "/%CF%EA%C7%E9%CD%BC/desc_c.gif",  // "详情图" in GBK
            gd1 + "/desc_d.jpg?w=750&h=420",
            img + "/desc_e%A3%ACf.jpg",  // "，" in GBK
            gd1 + "/desc_g.jpg",
            img + "/desc_h.png",
            img + "/back_a.jpg",
            gd1 + "/back_b.gif",
        };
        std::vector<std::string> lines;
        for (const std::vector<int>& pass : kVisits) {
            for (const int picture : pass) {
                int downloads = 1;
                if (picture == 1 && taobaoOnly()) {
                    downloads = 0;
                } else if (picture == 2 && !taobaoOnly()) {
                    downloads = 2;  // the type from D, the content from E
                } else if (firstFails(picture) && mode() == ImageFailureMode::RetryThenDelete) {
                    downloads = 2;
                }
                lines.insert(lines.end(), downloads, targets[picture]);
            }
        }
        return lines;
    }
};

std::string settingName(const ::testing::TestParamInfo<Setting>& info) {
    const auto& [cdata, mode, taobaoOnly, atOnce] = info.param;
    const std::string modes[] = {"", "Keep", "Delete", "RetryThenDelete"};
    return (cdata ? "Cdata" : "Entities") + modes[static_cast<int>(mode)] +
           (taobaoOnly ? "TaobaoOnly" : "") + (atOnce > 1 ? "FourAtOnce" : "");
}

INSTANTIATE_TEST_SUITE_P(FormsModesAndHosts, DescriptionPictures,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values(ImageFailureMode::Keep,
                                                              ImageFailureMode::Delete,
                                                              ImageFailureMode::RetryThenDelete),
                                            ::testing::Bool(), ::testing::Values(1, 4)),
                         settingName);

// Downloaded side by side, the pictures give the text, files, log and lost pictures of one
// download after another, with the same requests in another order.
TEST_P(DescriptionPictures, PointAtLocalCopiesOrActByTheFailureMode) {
    const CatalogueItem& item = this->item();
    std::optional<testing::DownloadsAtOnce> downloads;
    if (atOnce() > 1) {
        downloads.emplace(worker, atOnce());
    }
    ExportOptions settings;
    settings.downloadDescriptionImages = true;
    settings.taobaoImagesOnly = taobaoOnly();
    settings.imageFailureMode = mode();
    // Acts on the finished description: it does not change what is downloaded.
    settings.replacements[1] = {"desc_b.png", "desc_b.webp"};
    options.set(settings);

    EXPECT_TRUE(run(item));

    std::string expected = gbk(kRewritten);
    std::map<std::string, std::string> files;
    for (int picture = 0; picture < 9; ++picture) {
        const CataloguePicture& source = item.descPictures[static_cast<std::size_t>(picture)];
        const std::string u = captured(source, cdata());
        const std::string name = shortMd5Text(u) + "." + kTypes[picture];
        std::string address;
        switch (fateOf(picture)) {
            case Fate::Local:
                address = localAddress(name);
                files[name] = sandbox::Catalogue::pictureBytes(source);
                break;
            case Fate::Remote:
                address = source.scheme + u;
                break;
            case Fate::Removed:
                break;
        }
        expected = replaceAll(expected, "{" + std::to_string(picture) + "}", address);
    }
    expected = replaceAll(expected, "desc_b.png", "desc_b.webp");

    EXPECT_EQ(testing::utf8(record.desc), testing::utf8(expected));
    EXPECT_EQ(filesInPictureFolder(), files);
    EXPECT_EQ(log.messages(), expectedLog());
    std::vector<std::string> made = requests();
    std::vector<std::string> expectedMade = expectedRequests(item);
    if (downloads) {
        // Side by side, and never more at once than the bound.
        EXPECT_EQ(downloads->mostAtOnce, atOnce());
        std::ranges::sort(made);
        std::ranges::sort(expectedMade);
    }
    EXPECT_EQ(made, expectedMade);
    // Pictures 4, 5 and 8 never come; 6 comes when it is asked for again.
    EXPECT_EQ(context.lostPictures, mode() == ImageFailureMode::RetryThenDelete ? 3 : 4);
}

TEST_F(DescriptionStageTest, ALocalAddressOpensItsFile) {
    ExportOptions settings;
    settings.downloadDescriptionImages = true;
    options.set(settings);
    const CatalogueItem& item = catalogue.pictureShowcase(true);
    EXPECT_TRUE(run(item));
    const std::string name = shortMd5Text(captured(item.descPictures[2], true)) + ".gif";
    EXPECT_EQ(ComHttpRequest::fetch(Transfers(), localAddress(name)).valueOr({}).body,
              sandbox::Catalogue::pictureBytes(item.descPictures[2]));
}

// A package for another machine names each copy where the package folder will lie there, by
// the name it has in the package folder here.
TEST_F(DescriptionStageTest, ForAnotherMachineAddressesNameTheImportFolder) {
    ExportOptions settings;
    settings.downloadDescriptionImages = true;  // and a failed picture is tried again
    options.set(settings);
    context.importFolder = gbk("\\\\NAS\\共享\\宝贝 包");
    const CatalogueItem& item = catalogue.pictureShowcase(true);
    EXPECT_TRUE(run(item));

    std::string expected = gbk(kRewritten);
    for (int picture = 0; picture < 9; ++picture) {
        const std::string name =
            shortMd5Text(captured(item.descPictures[static_cast<std::size_t>(picture)], true)) +
            "." + kTypes[picture];
        std::string address;
        if (!alwaysFails(picture)) {
            address = gbk("file:///\\\\NAS\\共享\\宝贝 包\\样品一款100\\") + name;
            EXPECT_TRUE(std::filesystem::is_regular_file(pictureFolder() / name)) << name;
        }
        expected = replaceAll(expected, "{" + std::to_string(picture) + "}", address);
    }
    EXPECT_EQ(testing::utf8(record.desc), testing::utf8(expected));
}

// A title's "'" would end a Windows address early, so that the package's check (and with it the
// sweep) looked for another file: in both forms every address reads back as a copy written.
TEST_F(DescriptionStageTest, ATitleWithAnApostropheNamesItsCopiesInBothForms) {
    ExportOptions settings;
    settings.downloadDescriptionImages = true;
    options.set(settings);
    record.title = gbk("样品'一款");
    for (const std::string& importFolder : {std::string(), gbk("D:\\宝贝包")}) {
        context.importFolder = importFolder;
        ASSERT_TRUE(run(catalogue.pictureShowcase(true)));
        int found = 0;
        std::size_t at = 0;
        while (const std::optional<PictureAddress> address =
                   findPictureAddress(record.desc, at, dir.path() / "宝贝包")) {
            at = address->end;
            EXPECT_TRUE(std::filesystem::is_regular_file(address->localFile))
                << testing::utf8(record.desc.substr(address->start, at - address->start));
            ++found;
        }
        EXPECT_EQ(found, 7) << testing::utf8(importFolder);
    }
}

TEST_F(DescriptionStageTest, WithoutDescriptionPicturesOnlyTheTextIsRewritten) {
    ExportOptions settings;
    settings.replacements[0] = {gbk("细节"), gbk("细部")};
    options.set(settings);
    const CatalogueItem& item = catalogue.pictureShowcase(false);
    EXPECT_TRUE(run(item));

    std::string expected = gbk(kRewritten);
    for (int picture = 0; picture < 9; ++picture) {
        expected = replaceAll(
            expected, "{" + std::to_string(picture) + "}",
            item.descPictures[picture].scheme + captured(item.descPictures[picture], false));
    }
    EXPECT_EQ(testing::utf8(record.desc),
              testing::utf8(replaceAll(expected, gbk("细节"), gbk("细部"))));
    EXPECT_EQ(log.messages(), (std::vector<std::string>{kStartLine, kDoneLine}));
    EXPECT_TRUE(sandbox().requests().empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "宝贝包"));
}

TEST_F(DescriptionStageTest, ADescriptionWithoutPicturesMakesNoFolder) {
    ExportOptions settings;
    settings.downloadDescriptionImages = true;
    options.set(settings);
    XmlDocument document;
    ASSERT_TRUE(
        document.load("<item_get_response><item><desc>&lt;p&gt;a,b&lt;/p&gt;\r\n</desc></item>"
                      "</item_get_response>"));
    EXPECT_TRUE(stage.run(context, document, record, package));
    EXPECT_EQ(record.desc, gbk("<p>a，b</p>"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "宝贝包"));

    ASSERT_TRUE(document.load("<item_get_response><item></item></item_get_response>"));
    EXPECT_TRUE(stage.run(context, document, record, package));
    EXPECT_EQ(record.desc, "");
    EXPECT_TRUE(sandbox().requests().empty());
}

// The seller's pairs see the text the listing tool will read, and a quote in them stays doubled
// like every other of the description.
TEST_F(DescriptionStageTest, QuotesInTheSellersPairsStayDoubled) {
    struct Case {
        const char* name;
        TextReplacement pair;
        std::string desc;      // as the answer holds it
        std::string expected;  // every quote doubled
    };
    const Case cases[] = {
        {"a quote in the new text",
         {gbk("旧款"), gbk("\"新\"款")},
         gbk("旧款 a"),
         gbk("\"\"新\"\"款 a")},
        {"quotes taken out", {"\"", "'"}, "&lt;b&gt;&quot;x&quot; \"y\"", "<b>'x' 'y'"},
        {"a quote ending the find text", {"b\"", "c"}, "a \"b\"", "a \"\"c"},
        {"a quote put in", {"x", "\""}, "xx", "\"\"\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportOptions settings;
        settings.replacements[0] = c.pair;
        options.set(settings);
        XmlDocument document;
        ASSERT_TRUE(document.load("<item_get_response><item><desc><![CDATA[" + c.desc +
                                  "]]></desc></item></item_get_response>"));
        EXPECT_TRUE(stage.run(context, document, record, package));
        EXPECT_EQ(record.desc, c.expected);
    }
}

TEST_F(DescriptionStageTest, AnEmptyAddressLeavesEveryOtherAddressAlone) {
    ExportOptions settings;
    settings.downloadDescriptionImages = true;
    settings.imageFailureMode = ImageFailureMode::Delete;
    options.set(settings);
    const std::string other =
        "http://img.shoppics.localhost:" + std::to_string(sandbox().port()) + "/fault/reset";
    XmlDocument document;
    ASSERT_TRUE(
        document.load("<item_get_response><item><desc><![CDATA[<IMG src=\"http://\">"
                      "<IMG src=\"" +
                      other + "\">]]></desc></item></item_get_response>"));
    EXPECT_TRUE(stage.run(context, document, record, package));
    // The second picture gives no bytes, so Delete removes its address; the bare "http://" of
    // the first stays, and only the second address was asked for.
    EXPECT_EQ(record.desc, "<IMG src=\"\"http://\"\"><IMG src=\"\"\"\">");
    EXPECT_EQ(requests(),
              (std::vector<std::string>{
                  "img.shoppics.localhost:" + std::to_string(sandbox().port()) + " /fault/reset"}));
}

// "Taobao pictures only" keeps the pictures whose host lies in the marketplace's picture space,
// whatever else the address says.
TEST(MarketPictureSpace, IsDecidedByTheHost) {
    const std::pair<const char*, bool> cases[] = {
        {"img.alicdn.com/imgextra/i1/a.jpg", true},
        {"GD1.AliCDN.com/bao/a.jpg", true},
        {"img01.taobaocdn.com/a.jpg", true},
        {"taobao.com/a.jpg", true},
        {"img.tbcdn.cn:80/a.jpg", true},
        {"img.tmall.com?x=1", true},
        {"evil.example/taobao.jpg", false},
        {"img.taobaocdn.localhost:8080/a.jpg", false},
        {"alicdn.com.evil.example/a.jpg", false},
        {"notalicdn.com/a.jpg", false},
        {"img.alicdn.com@evil.example/a.jpg", false},
        {"evil.example@img.alicdn.com/a.jpg", true},
        {"", false},
    };
    for (const auto& [address, inside] : cases) {
        EXPECT_EQ(inMarketPictureSpace(address), inside) << address;
    }
}

// Inside the loopback-only namespace (tests/support/loopback-only.sh) a marketplace name that
// the connect-to table does not send to the sandbox fails at once: no test reaches the real one.
TEST_F(DescriptionStageTest, AMarketplaceNameOutsideTheTableFailsAtOnce) {
    if (std::getenv("TAVELUND_LOOPBACK_ONLY") == nullptr) {
        GTEST_SKIP() << "only in a network namespace of the loopback alone";
    }
    const auto started = std::chrono::steady_clock::now();
    const Transfers withoutTable({.caFile = sandbox().caFile()});
    EXPECT_FALSE(fetchBytes(withoutTable, "https://img.alicdn.com/imgextra/a.jpg"));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_TRUE(fetchBytes(worker.transfers,
                           catalogue.pictureShowcase(true).descPictures[0].url(sandbox().port())));
}

TEST_F(DescriptionStageTest, AStopBetweenDownloadsEndsTheStage) {
    ExportOptions settings;
    settings.downloadDescriptionImages = true;
    options.set(settings);
    int calls = 0;
    worker.pausePoint = [&calls] { return ++calls < 3; };  // a stop after the second download
    EXPECT_EQ(run(catalogue.pictureShowcase(true)).reason(), "stopped");
    EXPECT_EQ(sandbox().requests().size(), 2u);
    const std::vector<std::string> messages = log.messages();
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages.back(), " 线程：3  正在下载第:2/7 个宝贝 描述图片 3/8\r\n");
}

TEST_F(DescriptionStageTest, AStopDuringABurstEndsEveryDownloadAtOnce) {
    ExportOptions settings;
    settings.downloadDescriptionImages = true;
    options.set(settings);
    testing::DownloadsAtOnce downloads(worker, 4);
    worker.pausePoint = [this] { return !worker.cancel.cancelled(); };
    // Two pictures that come, then pictures that never do.
    std::string desc;
    for (const char* path : {"/picture.jpg", "/picture.png", "/fault/stall", "/fault/stall",
                             "/fault/stall", "/fault/stall", "/fault/stall"}) {
        desc += "&lt;img src=&quot;" + url("static", path) + "&quot;&gt;";
    }
    XmlDocument document;
    ASSERT_TRUE(document.load("<item_get_response><item><desc>" + desc +
                              "</desc></item></item_get_response>"));
    std::chrono::steady_clock::time_point stoppedAt;
    std::jthread stopper([&] {
        std::unique_lock lock(downloads.mutex);
        downloads.changed.wait(lock, [&] { return downloads.mostAtOnce >= 4; });
        lock.unlock();
        // The two have come and the stage waits on the third, whose line is the fifth.
        testing::waitFor([&] { return log.messages().size() >= 5; });
        stoppedAt = std::chrono::steady_clock::now();
        worker.cancel.cancel();
    });
    EXPECT_EQ(stage.run(context, document, record, package).reason(), "stopped");
    stopper.join();
    EXPECT_LT(std::chrono::steady_clock::now() - stoppedAt, std::chrono::seconds(1));
    EXPECT_EQ(downloads.inFlight, 0);
    const std::vector<std::string> messages = log.messages();
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages.back(), " 线程：3  正在下载第:2/7 个宝贝 描述图片 3/7\r\n");

    // Every picture written is in the journal, and every one the journal names was written.
    const Result<JournalContents> journal =
        ExportJournal::read(journalPathOf(dir.path() / "宝贝包.csv"));
    ASSERT_TRUE(journal);
    std::set<std::filesystem::path> recorded(journal->pictures.begin(), journal->pictures.end());
    std::set<std::filesystem::path> written;
    for (const auto& [name, bytes] : filesInPictureFolder()) {
        written.insert(std::filesystem::path("样品一款100") / name);
    }
    EXPECT_EQ(written.size(), 2u);
    EXPECT_EQ(recorded, written);
}

}  // namespace
}  // namespace tavelund
