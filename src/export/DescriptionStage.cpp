#include "export/DescriptionStage.h"

#include <optional>
#include <system_error>

#include "export/DescriptionText.h"
#include "export/ImageType.h"
#include "export/PictureFile.h"
#include "export/TextReplacements.h"
#include "net/FetchBytes.h"
#include "text/Encoding.h"
#include "text/FileUrl.h"
#include "text/GbkText.h"
#include "text/Md5Text.h"
#include "text/PercentEncoding.h"

namespace tavelund {
namespace {

const std::string kLineEnd = "\r\n";

struct Texts {
    std::string thread = utf8ToGbk("线程：");
    std::string startReading = utf8ToGbk("  开始获取 第：");
    std::string readDone = utf8ToGbk("  成功获取 第：");
    std::string description = utf8ToGbk("  个宝贝   描述信息！");
    std::string downloading = utf8ToGbk("  正在下载第:");
    std::string number = utf8ToGbk("  第:");
    std::string picture = utf8ToGbk(" 个宝贝 描述图片 ");
    std::string skipped = utf8ToGbk("  非淘宝空间图片 已跳过");
    std::string deleted = utf8ToGbk("字节集为0 已经删除 ");
    std::string retrying = utf8ToGbk("字节集为0 正在重新下载 ");
    std::string retryFailed = utf8ToGbk("字节集为0 重新下载失败===已经删除图片 ");
};

const Texts& texts() {
    static const Texts instance;
    return instance;
}

// Group 1 of each is the picture's address without its "http://". The second pattern expects
// the doubled quotes of the rewritten text.
struct Pass {
    int number;
    const char* pattern;
};
constexpr Pass kPasses[] = {{1, "<IMG .*?\"http://(.*?)\".*?>"},
                            {2, "background=\"\"http://(.*?)\"\""}};

// The folder of the item's description pictures: the title without what could lead out of the
// package folder or make a name awkward.
std::string pictureFolderName(std::string_view title) {
    std::string name(title);
    for (std::string_view removed : {"/", "\\", ".", "%", " "}) {
        name = replaceAll(name, removed, "");
    }
    return name;
}

// The pictures of one item's description, rewriting `desc` as they are handled.
class PictureDownloads {
public:
    PictureDownloads(WorkerContext& context, const ExportOptions& options,
                     std::filesystem::path folder, RegexMatcher& chineseMatcher, std::string& desc)
        : context_(context),
          options_(options),
          folder_(std::move(folder)),
          chineseMatcher_(chineseMatcher),
          desc_(desc) {}

    // False when a stop ended the pass.
    bool run(RegexMatcher& matcher, const Pass& pass) {
        matcher.create(pass.pattern);
        const int count = matcher.execute(desc_);
        if (count > 0) {
            std::error_code ignored;
            std::filesystem::create_directories(folder_, ignored);
        }
        for (int k = 1; k <= count; ++k) {
            if (!handle(matcher.subMatchText(k, 1), Position{pass.number, k, count})) {
                return false;
            }
        }
        return true;
    }

private:
    struct Position {
        int pass;
        int k;
        int count;
    };

    // Picture k of a pass, whose address without "http://" is `u`; false when a stop came.
    bool handle(const std::string& u, const Position& at) {
        if (options_.taobaoImagesOnly && !containsText(u, "taobao")) {
            log(texts().downloading, "", at, texts().skipped);
            return true;
        }
        log(texts().downloading, "", at, "");
        if (u.empty()) {
            // A bare "http://" names no picture; pointing it at a copy or removing it would
            // rewrite the start of every other address in the description.
            return true;
        }
        const std::string remote = "http://" + u;
        const std::string typeAddress = replaceAll(remote, "amp;", "");
        const std::string contentAddress =
            options_.taobaoImagesOnly ? typeAddress : encodedChinese(typeAddress, u);

        const std::optional<std::string> typeBytes = fetch(typeAddress);
        if (!typeBytes) {
            return false;
        }
        std::optional<std::string> content =
            contentAddress == typeAddress ? typeBytes : fetch(contentAddress);
        const int mode = options_.imageFailureMode;
        if (content && content->empty() && mode == RetryThenDelete) {
            log(texts().number, texts().retrying, at, "");
            content = fetch(contentAddress);
        }
        if (!content) {
            return false;
        }
        if (!content->empty()) {
            // The name keeps the type of the first download, whatever came later.
            storeCopy(remote, folder_ / (shortMd5Text(u) + "." + imageTypeOf(*typeBytes)),
                      *content);
        } else if (mode == Delete || mode == RetryThenDelete) {
            remove(remote);
            if (mode == Delete) {
                log(texts().number, texts().deleted, at, "");
            } else if (at.pass == 2) {  // the image tags' pass tells of no failed retry
                log(texts().number, texts().retryFailed, at, "");
            }
        }
        return true;
    }

    // `address` with every Chinese character of `u` written as its percent-encoded GBK bytes.
    std::string encodedChinese(const std::string& address, const std::string& u) {
        const int count = chineseMatcher_.execute(u);
        std::string encoded = address;
        for (int i = 1; i <= count; ++i) {
            const std::string character = chineseMatcher_.subMatchText(i, 1);
            encoded = replaceAll(encoded, character, percentEncodeGbk(character));
        }
        return encoded;
    }

    // The download, or nothing once a stop is requested (before it or while it ran).
    std::optional<std::string> fetch(const std::string& address) {
        if (!context_.pausePoint()) {
            return std::nullopt;
        }
        std::string bytes = fetchBytes(address, &context_.cancelToken);
        if (context_.cancelToken.cancelled()) {
            return std::nullopt;
        }
        return bytes;
    }

    void storeCopy(const std::string& remote, const std::filesystem::path& file,
                   const std::string& bytes) {
        desc_ = replaceAllIgnoringCase(desc_, remote, fileUrl(file));
        writePictureFile(file, bytes);
    }

    // The tag or attribute stays, with an empty address.
    void remove(const std::string& remote) { desc_ = replaceAllIgnoringCase(desc_, remote, ""); }

    void log(const std::string& lead, const std::string& middle, const Position& at,
             const std::string& tail) {
        context_.log.write(" " + texts().thread + std::to_string(context_.workerNumber) + lead +
                           std::to_string(context_.itemNumber) + "/" +
                           std::to_string(context_.rowCount) + texts().picture + middle +
                           std::to_string(at.k) + "/" + std::to_string(at.count) + tail + kLineEnd);
    }

    WorkerContext& context_;
    const ExportOptions& options_;
    const std::filesystem::path folder_;
    RegexMatcher& chineseMatcher_;
    std::string& desc_;
};

}  // namespace

DescriptionStage::DescriptionStage() {
    chineseMatcher_.create("([\\u4e00-\\u9fa5])");
}

bool DescriptionStage::run(WorkerContext& context, const XmlDocument& document, ItemRecord& record,
                           const DataPackage& package) {
    const Texts& t = texts();
    const ExportOptions options = context.options.exportOptions();
    const std::string item = std::to_string(context.itemNumber) + "/" +
                             std::to_string(context.rowCount) + t.description + kLineEnd;
    const std::string worker = t.thread + std::to_string(context.workerNumber);

    context.log.write(worker + t.startReading + item);
    std::string desc = rewrittenDescription(document.text("item_get_response/item/desc"));
    context.log.write(worker + t.readDone + item);

    bool finished = true;
    if (options.downloadDescriptionImages) {
        PictureDownloads pictures(
            context, options,
            gbkPath(package.packageFolder()) / gbkPath(pictureFolderName(record.title)),
            chineseMatcher_, desc);
        for (const Pass& pass : kPasses) {
            finished = pictures.run(pictureMatcher_, pass);
            if (!finished) {
                break;
            }
        }
    }
    record.desc = applyReplacements(desc, options);
    return finished;
}

}  // namespace tavelund
