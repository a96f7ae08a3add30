/*
 * Runs the image stage against a local sandbox server and checks what it leaves behind: the
 * picture text in the record, the .tbi files in the package folder, the log, the count of lost
 * pictures and the requests sent. The base fixture sets up the package, worker and record; the
 * derived ones replace the picture fetch with a map of bytes, or let three downloads run at once.
 * The picture text links the checks, since the file names are read from it and then used to find
 * the files. A picture that cannot be downloaded is left out, while one that cannot be stored
 * fails the item.
 */
#include "export/ImageStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "export/DownloadsAtOnce.h"
#include "image/PictureFit.h"
#include "sandbox/Pictures.h"
#include "sandbox/SamplePictures.h"
#include "support/FileSizeLimit.h"
#include "support/FileText.h"
#include "support/Gbk.h"
#include "support/PictureName.h"
#include "support/RecordingLog.h"
#include "support/SandboxSuite.h"
#include "support/StageSetUp.h"
#include "support/TempDir.h"
#include "text/Encoding.h"
#include "text/FileWriting.h"

namespace tavelund {
namespace {

using testing::gbk;

using testing::looksLikePictureName;

// One entry of the picture text: the file name and what follows it up to "|;".
struct Entry {
    // Always 32 characters, without the .tbi ending that the file on disk has.
    std::string name;
    // Group, place within the group and sales property, as in ":2:0:1627207:28320". A main picture
    // has nothing after its last colon, as in ":1:0:".
    std::string tail;
};

// Splits the picture text at each "|;" and cuts every piece after 32 characters, so a piece must
// be at least that long. A last piece without "|;" fails the test and is dropped, which keeps the
// loop from running on. Empty text gives no entries.
std::vector<Entry> entriesOf(const std::string& picture) {
    std::vector<Entry> entries;
    std::size_t start = 0;
    while (start < picture.size()) {
        const std::size_t end = picture.find("|;", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "entry without its end: " << picture.substr(start);
            break;
        }
        entries.push_back(
            {picture.substr(start, 32), picture.substr(start + 32, end - start - 32)});
        start = end + 2;
    }
    return entries;
}

// Gives each test a fresh package folder and a worker whose numbers show up in the log: itemNumber
// 4 and rowCount 9 make the "4/9" of the expected lines. Derived fixtures change how pictures are
// fetched and keep the rest.
class ImageStageTest : public testing::SandboxSuite {
protected:
    ImageStageTest() {
        package.deriveFolder(dir.path() / "宝贝包.csv");
        // The tests look into the folder even when no picture was stored, so it has to exist
        // before the stage runs.
        EXPECT_TRUE(package.prepare(StartMode::Fresh, {.version = 5}));
        record.title = gbk("连衣裙");
        context.workerNumber = 2;
        context.rowCount = 9;
        context.itemNumber = 4;
        context.itemId = "520001";
    }

    // Main pictures: JPEG, PNG, GIF and a download that fails; property pictures: a GIF and a
    // 404 page.
    XmlDocument answer() const {
        XmlDocument document;
        EXPECT_TRUE(
            document.load("<item_get_response><item><item_imgs>"
                          "<item_img><url>" +
                          url("static", "/picture.jpg") +
                          "</url></item_img>"
                          "<item_img><url>" +
                          url("static", "/picture.png") +
                          "</url></item_img>"
                          "<item_img><url>" +
                          url("static", "/picture.gif") +
                          "</url></item_img>"
                          "<item_img><url>" +
                          url("static", "/fault/reset") +
                          "</url></item_img>"
                          "</item_imgs><prop_imgs>"
                          "<prop_img><properties>1627207:28320</properties><url>" +
                          url("static", "/picture.gif") +
                          "</url></prop_img>"
                          "<prop_img><properties>1627207:28341</properties><url>" +
                          url("static", "/fault/404") +
                          "</url></prop_img>"
                          "</prop_imgs></item></item_get_response>"));
        return document;
    }

    // Why the download of `path` fails, as the picture download says it.
    std::string reasonOf(const std::string& path) {
        // The wording of a reset depends on the network library, so it is taken from a real
        // download instead of being written out here. That download also reaches the sandbox and
        // appears in its request log.
        return fetchBytes(worker.transfers, url("static", path)).reason();
    }

    // The log of `answer()`'s pictures, the reset's reason as given.
    std::vector<std::string> logOfTheAnswer(const std::string& resetReason) const {
        // A failed picture has its "正在下载" line followed by one "下载失败" line, although it is tried
        // twice. The counts such as 4/4 include the pictures that fail, and the property pictures
        // start again at 1.
        return {
            "  开始下载 第：4/9  个宝贝   宝贝主图数据！\r\n",
            "  正在下载 第：1/4  张 宝贝主图数据... \r\n",
            "  正在下载 第：2/4  张 宝贝主图数据... \r\n",
            "  正在下载 第：3/4  张 宝贝主图数据... \r\n",
            "  正在下载 第：4/4  张 宝贝主图数据... \r\n",
            "  下载失败 第：4/4  张 宝贝主图数据 " + url("static", "/fault/reset") + "：" +
                resetReason + "\r\n",
            "  下载完毕 第：4/9  个宝贝   宝贝主图数据！\r\n",
            "  开始下载 第：4/9  个宝贝   销售属性图片数据！\r\n",
            "  正在下载 第：1/2  张 销售属性图片数据... \r\n",
            "  正在下载 第：2/2  张 销售属性图片数据... \r\n",
            "  下载失败 第：2/2  张 销售属性图片数据 " + url("static", "/fault/404") +
                "：HTTP 404\r\n",
            "  下载完毕 第：4/9  个宝贝   销售属性图片数据！\r\n",
        };
    }

    std::string pictureFile(const std::string& name) const {
        const std::string bytes = testing::fileText(dir.path() / "宝贝包" / (name + ".tbi"));
        return bytes;
    }

    // The order of these members matters: log and context refer into worker, and package is built
    // with log, so worker has to come before all three.
    testing::TempDir dir;
    testing::StageSetUp worker;
    testing::RecordingLog& log = worker.log;
    WorkerContext& context = worker.context;
    DataPackage package{log, "detail.tmall.localhost"};
    ItemRecord record;
};

TEST_F(ImageStageTest, DownloadsMainThenPropertyPicturesIntoTbiFilesAndListsThem) {
    const std::string resetReason = reasonOf("/fault/reset");
    // reasonOf() has just asked for /fault/reset. Without this its requests would stand in front
    // of the stage's own in the list checked below.
    sandbox().clearLog();
    // The record is used again from item to item, so the stage must replace the old text and not
    // append to it.
    record.picture = "left over from the last item";
    EXPECT_TRUE(ImageStage::run(context, answer(), record, package));

    // The reset and the 404 page are tried twice each and left out: no entry, no file.
    const std::vector<Entry> entries = entriesOf(record.picture);
    ASSERT_EQ(entries.size(), 4u);
    // In version 5 the main pictures carry 1 and the property pictures 2. The place starts again
    // at 0 for the second group, so the GIF of property 1627207:28320 is ":2:0:" and not ":2:3:".
    const std::string tails[] = {":1:0:", ":1:1:", ":1:2:", ":2:0:1627207:28320"};
    std::set<std::string> names;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_TRUE(looksLikePictureName(entries[i].name)) << entries[i].name;
        EXPECT_EQ(entries[i].tail, tails[i]);
        names.insert(entries[i].name);
    }
    // The same GIF address is used as a main and as a property picture, so this also shows that
    // equal pictures still get files of their own.
    EXPECT_EQ(names.size(), 4u);
    EXPECT_EQ(pictureFile(entries[0].name), sandbox::jpegPicture());
    EXPECT_EQ(pictureFile(entries[1].name), sandbox::pngPicture());
    EXPECT_EQ(pictureFile(entries[2].name), sandbox::gifPicture());
    EXPECT_EQ(pictureFile(entries[3].name), sandbox::gifPicture());
    // Four files for four entries: the two failed downloads left nothing behind, not even a
    // partial or temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "宝贝包"),
                            std::filesystem::directory_iterator()),
              4);
    EXPECT_EQ(context.lostPictures, 2);

    EXPECT_EQ(log.messages(), logOfTheAnswer(resetReason));

    // One request per picture, one after another, in the answer's order; a failed one twice.
    // The first reset comes on the connection the pictures before it left open, which libcurl
    // takes for one the server closed while idle: it sends that request once more on a fresh one.
    std::vector<std::string> targets;
    for (const testing::LoggedRequest& request : sandbox().requests()) {
        targets.push_back(request.target);
    }
    EXPECT_EQ(targets, (std::vector<std::string>{"/picture.jpg", "/picture.png", "/picture.gif",
                                                 "/fault/reset", "/fault/reset", "/fault/reset",
                                                 "/picture.gif", "/fault/404", "/fault/404"}));
}

// The gateway promises no order of the elements: each main picture takes its place from its
// "position", the main picture is the one at 0, and one without a position comes last.
TEST_F(ImageStageTest, MainPicturesTakeTheirPlacesFromTheirPosition) {
    // An empty position leaves the element out altogether, which is the case of the first picture
    // below.
    const auto picture = [](const std::string& position, const std::string& address) {
        return "<item_img>" + position + "<url>" + address + "</url></item_img>";
    };
    XmlDocument document;
    ASSERT_TRUE(document.load(
        "<item_get_response><item><item_imgs>" + picture("", url("static", "/picture.jpg")) +
        picture("<position>2</position>", url("static", "/picture.gif")) +
        picture("<position>0</position>", url("static", "/picture.png")) +
        picture("<position>1</position>", url("static", "/picture.gif?second")) +
        "</item_imgs></item></item_get_response>"));
    EXPECT_TRUE(ImageStage::run(context, document, record, package));

    // The document order is none, 2, 0, 1. Sorted, that is the PNG, the GIF with "?second", the
    // plain GIF and last the JPEG. The places in the text are then counted 0 to 3.
    const std::vector<Entry> entries = entriesOf(record.picture);
    ASSERT_EQ(entries.size(), 4u);
    const std::string tails[] = {":1:0:", ":1:1:", ":1:2:", ":1:3:"};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].tail, tails[i]);
    }
    // Places 1 and 2 hold the same GIF bytes, so their files cannot tell them apart. The "?second"
    // in the request list does, and it also shows that the downloads follow the sorted order.
    EXPECT_EQ(pictureFile(entries[0].name), sandbox::pngPicture());
    EXPECT_EQ(pictureFile(entries[3].name), sandbox::jpegPicture());
    std::vector<std::string> targets;
    for (const testing::LoggedRequest& request : sandbox().requests()) {
        targets.push_back(request.target);
    }
    EXPECT_EQ(targets, (std::vector<std::string>{"/picture.png", "/picture.gif?second",
                                                 "/picture.gif", "/picture.jpg"}));
}

TEST_F(ImageStageTest, APictureThatCannotBeWrittenFailsTheItemAndLeavesNoFile) {
    XmlDocument document;
    ASSERT_TRUE(document.load("<item_get_response><item><item_imgs><item_img><url>" +
                              url("static", "/picture.jpg") + "</url></item_img><item_img><url>" +
                              url("static", "/picture.png") +
                              "</url></item_img></item_imgs></item></item_get_response>"));
    // Declared outside the block so that the result outlives the size limit, which covers just the
    // run of the stage.
    Status stored;
    {
        // A disk that fills up half way through the picture.
        const testing::FileSizeLimit full(sandbox::jpegPicture().size() / 2);
        stored = ImageStage::run(context, document, record, package);
    }
    EXPECT_FALSE(stored);
    EXPECT_TRUE(stored.reason().starts_with("the picture " + pathUtf8(dir.path() / "宝贝包")))
        << stored.reason();
    // Not being able to store a picture is a failure of the item, unlike a failed download, so no
    // entry may remain that points to a missing file.
    EXPECT_EQ(record.picture, "");
    // The half that did fit on the disk must be gone as well.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "宝贝包"));
}

// Main and property pictures the listing tool would refuse are stored as JPEGs that fit, under
// the names the text gives them, each with a log line; the others as they came.
class PictureFittingTest : public ImageStageTest {
protected:
    // The pictures cover four cases: one too large, one whose WebP bytes hide behind a .jpg
    // address, one that fits, and an HTML page in place of a picture.
    PictureFittingTest() {
        pictures["/large.jpg"] = sandbox::samplePicture(3000, 2000, sandbox::SampleFormat::Jpeg, 6);
        pictures["/served-as.jpg"] =
            sandbox::samplePicture(500, 500, sandbox::SampleFormat::WebP, 8);
        pictures["/small.jpg"] = std::string(sandbox::jpegPicture());
        pictures["/error-page.jpg"] = "<html><body>gone</body></html>";
        // Replaces the download, so no request reaches the sandbox and the addresses need no host.
        // An address that is not in the map throws, which fails the test.
        context.fetchPicture = [this](std::string_view address) -> Result<std::string> {
            return pictures.at(std::string(address));
        };
    }

    // One main and one property picture, so the text holds the main one as entry 0 and the
    // property one as entry 1.
    XmlDocument answerOf(const std::string& main, const std::string& property) const {
        XmlDocument document;
        EXPECT_TRUE(document.load(
            "<item_get_response><item><item_imgs><item_img><url>" + main +
            "</url></item_img></item_imgs><prop_imgs><prop_img><properties>1627207:28320"
            "</properties><url>" +
            property + "</url></prop_img></prop_imgs></item></item_get_response>"));
        return document;
    }

    std::map<std::string, std::string> pictures;
};

TEST_F(PictureFittingTest, PicturesTheToolRefusesAreStoredAsJpegsThatFit) {
    ASSERT_TRUE(
        ImageStage::run(context, answerOf("/large.jpg", "/served-as.jpg"), record, package));
    const std::vector<Entry> entries = entriesOf(record.picture);
    ASSERT_EQ(entries.size(), 2u);
    const std::string large = pictureFile(entries[0].name);
    EXPECT_TRUE(fitsListingTool(large));
    const auto [width, height] = sandbox::decodedSize(large);
    // One pixel of rounding in the width moves the ratio by 1/height. At a height of 400, for
    // example, 601/400 is 1.5025, just 0.0025 away from 1.5.
    EXPECT_NEAR(static_cast<double>(width) / height, 1.5, 1.0 / height);  // the aspect kept
    const std::string served = pictureFile(entries[1].name);
    EXPECT_EQ(pictureFormatOf(served), PictureFormat::Jpeg);
    // This picture was refused for its format alone, so it is encoded again without being scaled.
    EXPECT_EQ(sandbox::decodedSize(served), std::make_pair(500, 500));
    int fittedLines = 0;
    for (const std::string& line : log.messages()) {
        // Adds 1 for each matching line. Exactly two are expected, one for each picture, so a
        // picture reported twice would be noticed.
        fittedLines += line.find(" 已重新编码为 JPEG：") != std::string::npos;
    }
    EXPECT_EQ(fittedLines, 2);
    EXPECT_TRUE(std::ranges::any_of(log.messages(), [&](const std::string& line) {
        // The line must carry the name from the picture text and the size before fitting, so that
        // a reader of the log can find the file that was changed.
        return line.starts_with(" 图片 " + entries[0].name + ".tbi 已重新编码为 JPEG：") &&
               line.find(" 3000x2000 -> ") != std::string::npos;
    }));
}

TEST_F(PictureFittingTest, APictureTheToolTakesIsStoredAsItCame) {
    // The same address serves both groups, so the main and the property path are both checked for
    // leaving the bytes alone.
    ASSERT_TRUE(ImageStage::run(context, answerOf("/small.jpg", "/small.jpg"), record, package));
    for (const Entry& entry : entriesOf(record.picture)) {
        EXPECT_EQ(pictureFile(entry.name), sandbox::jpegPicture());
    }
}

TEST_F(PictureFittingTest, WithTheSettingOffEveryPictureIsStoredAsItCame) {
    ExportOptions options;
    // With fitting off the stage does not look at the bytes. Even the HTML page is stored, which
    // fails the item when the setting is on, as the next test shows.
    options.fitPictures = false;
    worker.options.set(options);
    ASSERT_TRUE(
        ImageStage::run(context, answerOf("/served-as.jpg", "/error-page.jpg"), record, package));
    const std::vector<Entry> entries = entriesOf(record.picture);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(pictureFile(entries[0].name), pictures["/served-as.jpg"]);
    EXPECT_EQ(pictureFile(entries[1].name), pictures["/error-page.jpg"]);
}

TEST_F(PictureFittingTest, APictureThatCannotBeDecodedFailsTheItemWithTheReason) {
    const Status stored =
        ImageStage::run(context, answerOf("/small.jpg", "/error-page.jpg"), record, package);
    // The page arrived, so this is no lost download: the item fails and the reason names the file.
    // The main picture before it was fine, but its entry is cleared too.
    ASSERT_FALSE(stored);
    EXPECT_TRUE(stored.reason().starts_with("the picture " + pathUtf8(dir.path() / "宝贝包")))
        << stored.reason();
    EXPECT_NE(stored.reason().find("is no picture the listing tool can take: cannot be decoded"),
              std::string::npos)
        << stored.reason();
    EXPECT_EQ(record.picture, "");
}

TEST_F(ImageStageTest, ASlowPictureArrivesAndACutOneIsLeftOut) {
    XmlDocument document;
    ASSERT_TRUE(document.load("<item_get_response><item><item_imgs><item_img><url>" +
                              url("any", "/fault/slow?bytes=64&ms=100") +
                              "</url></item_img><item_img><url>" + url("static", "/fault/cut") +
                              "</url></item_img></item_imgs></item></item_get_response>"));
    EXPECT_TRUE(ImageStage::run(context, document, record, package));
    const std::vector<Entry> entries = entriesOf(record.picture);
    // The cut download brought some bytes before it ended. They count as a lost picture and not as
    // a short file, and the item itself still succeeds.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(pictureFile(entries[0].name), sandbox::jpegPicture());
    EXPECT_EQ(context.lostPictures, 1);
}

TEST_F(ImageStageTest, VersionFourTagsTheEntriesDifferently) {
    // The fixture prepared the package as version 5, so it is the version in the context that
    // decides the tags. Version 4 numbers the groups from 0: main pictures 0, property pictures 1.
    context.packageVersion = 4;
    EXPECT_TRUE(ImageStage::run(context, answer(), record, package));
    const std::vector<Entry> entries = entriesOf(record.picture);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].tail, ":0:0:");
    EXPECT_EQ(entries[2].tail, ":0:2:");
    EXPECT_EQ(entries[3].tail, ":1:0:1627207:28320");
}

TEST_F(ImageStageTest, AnAnswerWithoutPicturesGivesAnEmptyTextAndNoFiles) {
    XmlDocument document;
    ASSERT_TRUE(
        document.load("<item_get_response><item><title>x</title></item></item_get_response>"));
    record.picture = "stale";
    EXPECT_TRUE(ImageStage::run(context, document, record, package));
    EXPECT_EQ(record.picture, "");
    // Each of the two groups still logs its start and its end, with nothing in between.
    EXPECT_EQ(log.messages().size(), 4u);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "宝贝包"));
    EXPECT_TRUE(sandbox().requests().empty());
}

TEST_F(ImageStageTest, AStopBetweenDownloadsEndsTheStageAtOnce) {
    int calls = 0;
    // The first call returns true and lets picture 1 through, the second returns false before
    // picture 2 is logged or requested.
    worker.pausePoint = [&calls] { return ++calls < 2; };  // a stop comes after the first one
    EXPECT_EQ(ImageStage::run(context, answer(), record, package).reason(), "stopped");
    EXPECT_EQ(sandbox().requests().size(), 1u);
    // A stop keeps the entry of the picture already stored, whereas a picture that cannot be
    // stored empties the text.
    EXPECT_EQ(entriesOf(record.picture).size(), 1u);
    const std::vector<std::string> messages = log.messages();
    // Only the start line and the line of picture 1 are there: a stopped group logs no end line.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages.back(), "  正在下载 第：1/4  张 宝贝主图数据... \r\n");
}

// Downloads side by side: the stage still takes the pictures in their order, so the entries, the
// files, the log and the pictures left out are those of one download after another.
class PicturesAtOnceTest : public ImageStageTest {
protected:
    // Allows three downloads in flight and counts them. It works on the worker of the base class,
    // which is built before it and destroyed after it.
    testing::DownloadsAtOnce downloads{worker, 3};
};

TEST_F(PicturesAtOnceTest, KeepOrderNamesLogAndTheRetryOfOneAfterAnother) {
    const std::string resetReason = reasonOf("/fault/reset");
    ASSERT_TRUE(ImageStage::run(context, answer(), record, package));
    // Equality checks both sides: the bound is kept, and the downloads do overlap, so the order
    // checks below mean something.
    EXPECT_EQ(downloads.mostAtOnce, 3);  // never more than the item's bound

    const std::vector<Entry> entries = entriesOf(record.picture);
    ASSERT_EQ(entries.size(), 4u);
    const std::string tails[] = {":1:0:", ":1:1:", ":1:2:", ":2:0:1627207:28320"};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].tail, tails[i]);
    }
    EXPECT_EQ(pictureFile(entries[0].name), sandbox::jpegPicture());
    EXPECT_EQ(pictureFile(entries[1].name), sandbox::pngPicture());
    EXPECT_EQ(pictureFile(entries[2].name), sandbox::gifPicture());
    EXPECT_EQ(pictureFile(entries[3].name), sandbox::gifPicture());
    EXPECT_EQ(context.lostPictures, 2);

    EXPECT_EQ(log.messages(), logOfTheAnswer(resetReason));

    // A failed picture is asked for twice, however the requests interleave.
    std::multiset<std::string> targets;
    for (const testing::LoggedRequest& request : sandbox().requests()) {
        targets.insert(request.target);
    }
    EXPECT_EQ(targets.count("/fault/404"), 2u);
    // Just a lower bound, because libcurl may send a reset request again on a fresh connection,
    // and the call of reasonOf() above is in this log as well.
    EXPECT_GE(targets.count("/fault/reset"), 2u);
    // One request for the main picture and one for the property picture, neither repeated.
    EXPECT_EQ(targets.count("/picture.gif"), 2u);
}

TEST_F(PicturesAtOnceTest, AStopDuringABurstEndsEveryDownloadAtOnce) {
    XmlDocument document;
    std::string pictures;
    // Six pictures against a bound of three, so some are still waiting to start when the stop
    // comes.
    for (int i = 0; i < 6; ++i) {
        pictures += "<item_img><url>" + url("static", "/fault/stall") + "</url></item_img>";
    }
    ASSERT_TRUE(document.load("<item_get_response><item><item_imgs>" + pictures +
                              "</item_imgs></item></item_get_response>"));
    worker.pausePoint = [this] { return !worker.cancel.cancelled(); };
    // Waits until three downloads have been in flight together and then cancels. The wait ends
    // only if the bound and the number of pictures are both at least three; otherwise the thread
    // would never finish and the test would hang when joining it.
    std::jthread stopper([this] {
        std::unique_lock lock(downloads.mutex);
        downloads.changed.wait(lock, [this] { return downloads.mostAtOnce >= 3; });
        // The mutex is released before cancelling, so that whatever the cancel wakes can take it.
        lock.unlock();
        worker.cancel.cancel();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ImageStage::run(context, document, record, package).reason(), "stopped");
    // The stage returns once every download it started has ended, far before the pictures come.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // No download may outlive the call, as it would go on using the fixture's objects while they
    // are being destroyed.
    EXPECT_EQ(downloads.inFlight, 0);
    // No picture had arrived by the time of the stop, so there is neither an entry nor a file,
    // unlike the stop after a finished download.
    EXPECT_EQ(record.picture, "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "宝贝包"));
}

}  // namespace
}  // namespace tavelund
