#include "export/DescriptionStage.h"

#include <functional>
#include <system_error>
#include <utility>
#include <vector>

#include "export/PictureAddress.h"
#include "export/PictureDownloads.h"
#include "export/PictureFiles.h"
#include "export/PictureWriter.h"
#include "export/SellerRules.h"
#include "text/Encoding.h"
#include "text/GbkText.h"
#include "text/Md5Text.h"
#include "text/PercentEncoding.h"
#include "text/SystemTexts.h"

namespace tavelund {
namespace {

// Group 1 of each is the picture's address as written: "http://", "https://" (any letter case)
// or, scheme-less, "//", then the rest. Tags and attributes match in any letter case (the
// matcher ignores case); a quote is a single one or the doubled double quote of the rewritten
// text.
struct Pass {
    int number;
    const char* pattern;
};
constexpr Pass kPasses[] = {{1, "<IMG\\s.*?[\"']((?:https?:)?//.*?)[\"'].*?>"},
                            {2, "background=(?:\"\"|')((?:https?:)?//.*?)(?:\"\"|')"}};

// The forms in which a description names one picture, the scheme-less one last: every form of
// `u` is pointed at the copy or removed together, and none is left behind as part of another.
constexpr std::string_view kAddressForms[] = {"https://", "http://", "//"};

// The address a picture is downloaded from: over http when written so, otherwise over https
// (a scheme-less address takes its page's scheme, and the marketplace serves its pages so).
std::string downloadScheme(std::string_view written) {
    return asciiLower(written.substr(0, 5)) == "http:" ? "http://" : "https://";
}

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
    PictureDownloads(WorkerContext& context, const ExportOptions& options, DataPackage& package,
                     std::string folderName, RegexMatcher& chineseMatcher, std::string& desc)
        : context_(context),
          options_(options),
          package_(package),
          packageFolder_(package.packageFolder()),
          folderName_(std::move(folderName)),
          folder_(packageFolder_ / gbkPath(folderName_)),
          chineseMatcher_(chineseMatcher),
          desc_(desc) {}

    // False when a stop, or a search the engine gave up on, ended the pass. The pass's pictures
    // are downloaded ahead of their turn (PicturesAhead) and handled one by one in their order.
    bool run(RegexMatcher& matcher, const Pass& pass) {
        requireDone(matcher.create(pass.pattern));
        const Result<int> found = matcher.execute(desc_);
        if (!found) {
            ending_ =
                Failure{"the description's pictures could not be searched: " + found.reason()};
            return false;
        }
        const int count = *found;
        if (count > 0) {
            // A folder that cannot be made shows as the pictures that cannot be written in it.
            std::error_code ignored;
            std::filesystem::create_directories(folder_, ignored);
        }
        std::vector<Found> pictures;
        std::vector<std::string> downloads;
        for (int k = 1; k <= count; ++k) {
            pictures.push_back(foundPicture(matcher.subMatchText(k, 1), downloads));
            if (pictures.back().downloaded && !pictures.back().contentAddress) {
                break;  // the pass ends at this picture
            }
        }
        PicturesAhead ahead(context_, std::move(downloads), PicturesAhead::Tries::Once);
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            if (!handle(pictures[i], ahead,
                        Position{pass.number, static_cast<int>(i) + 1, count})) {
                return false;
            }
        }
        return true;
    }

    // Waits for the pictures' files; then why the passes ended early, a stop, or else the first
    // picture that could not be written.
    Status finish() {
        Status written = writes_.wait();
        return ending_ ? written : ending_;
    }

private:
    struct Position {
        int pass;
        int k;
        int count;
    };

    // A picture a pass found, and the downloads its turn takes: the type download, then the
    // content download when its address is another.
    struct Found {
        std::string address;  // as written
        std::string u;        // the address without its scheme and "//"
        bool skipped;         // outside the marketplace's picture space, with that setting on
        bool downloaded;      // neither skipped nor a bare scheme
        std::string typeAddress;
        Result<std::string> contentAddress;
        std::size_t typeDownload;  // its place in `downloads`
    };

    // The picture written `address`, its downloads added to `downloads`.
    Found foundPicture(const std::string& address, std::vector<std::string>& downloads) {
        const std::string u = address.substr(address.find("//") + 2);
        const bool skipped = options_.taobaoImagesOnly && !inMarketPictureSpace(u);
        // A bare scheme names no picture; pointing it at a copy or removing it would rewrite
        // the start of every other address in the description.
        if (skipped || u.empty()) {
            return Found{address, u, skipped, false, {}, std::string(), 0};
        }
        std::string typeAddress = replaceAll(downloadScheme(address) + u, "amp;", "");
        Result<std::string> contentAddress =
            options_.taobaoImagesOnly ? typeAddress : encodedChinese(typeAddress, u);
        const std::size_t typeDownload = downloads.size();
        if (contentAddress) {
            downloads.push_back(typeAddress);
            if (*contentAddress != typeAddress) {
                downloads.push_back(*contentAddress);
            }
        }
        return Found{address,     u, false, true, std::move(typeAddress), std::move(contentAddress),
                     typeDownload};
    }

    // Picture k of a pass at its turn; false when the passes must end.
    bool handle(const Found& picture, PicturesAhead& ahead, const Position& at) {
        if (picture.skipped) {
            log(Text::DescriptionPictureSkipped, at);
            return true;
        }
        log(Text::DescriptionPicture, at);
        if (!picture.downloaded) {
            return true;
        }
        if (!picture.contentAddress) {
            ending_ = Failure{picture.contentAddress.reason()};
            return false;
        }
        const std::string& u = picture.u;
        const std::string& contentAddress = *picture.contentAddress;

        const Result<std::string> typeBytes =
            fetch([&] { return ahead.take(picture.typeDownload); });
        Result<std::string> content =
            stopped() || contentAddress == picture.typeAddress
                ? typeBytes
                : fetch([&] { return ahead.take(picture.typeDownload + 1); });
        const ImageFailureMode mode = options_.imageFailureMode;
        if (!stopped() && !content && mode == ImageFailureMode::RetryThenDelete) {
            log(Text::DescriptionPictureRetrying, at);
            content = fetch([&] { return context_.fetchPicture(contentAddress); });
        }
        if (stopped()) {
            ending_ = Failure{"stopped"};
            return false;
        }
        if (content) {
            // The name keeps the type of the first download, whatever came later.
            storeCopy(u, shortMd5Text(u) + "." + imageTypeOf(typeBytes.valueOr({})),
                      std::move(*content));
            return true;
        }
        context_.log.write(systemText(Text::DescriptionPictureFailed, context_.workerNumber,
                                      context_.itemNumber, context_.rowCount, at.k, at.count,
                                      picture.address, utf8ToGbk(content.reason())));
        ++context_.lostPictures;
        if (mode == ImageFailureMode::Delete) {
            replaceForms(u, "");
            log(Text::DescriptionPictureDeleted, at);
        } else if (mode == ImageFailureMode::RetryThenDelete) {
            replaceForms(u, "");
            if (at.pass == 2) {  // the image tags' pass tells of no failed retry
                log(Text::DescriptionPictureRetryFailed, at);
            }
        }
        return true;
    }

    // `address` with every Chinese character of `u` written as its percent-encoded GBK bytes.
    Result<std::string> encodedChinese(const std::string& address, const std::string& u) {
        const Result<int> count = chineseMatcher_.execute(u);
        if (!count) {
            return Failure{"the picture address " + gbkToUtf8(u) +
                           " could not be searched: " + count.reason()};
        }
        std::string encoded = address;
        for (int i = 1; i <= *count; ++i) {
            const std::string character = chineseMatcher_.subMatchText(i, 1);
            encoded = replaceAll(encoded, character, percentEncodeGbk(character));
        }
        return encoded;
    }

    // One download, after a pause point; a stop before it or while it ran leaves `stopped()`.
    Result<std::string> fetch(const std::function<Result<std::string>()>& download) {
        if (!context_.pausePoint()) {
            stopped_ = true;
            return Failure{"stopped"};
        }
        Result<std::string> bytes = download();
        stopped_ = context_.cancelToken.cancelled();
        return bytes;
    }
    bool stopped() const { return stopped_; }

    // Written behind the downloads; the stage waits for its files before it ends, as the
    // description must not point at a file the package does not have.
    void storeCopy(const std::string& u, const std::string& fileName, std::string bytes) {
        const std::filesystem::path file = folder_ / fileName;
        writes_.add("the description picture", file, package_.storePicture(file, std::move(bytes)));
        replaceForms(u, descriptionPictureAddress(packageFolder_, folderName_, fileName,
                                                  context_.importFolder));
    }

    // Every form of the picture's address (any letter case) by `replacement`; removing leaves
    // the tag or attribute with an empty address.
    void replaceForms(const std::string& u, const std::string& replacement) {
        for (std::string_view form : kAddressForms) {
            desc_ = replaceAllIgnoringCase(desc_, std::string(form) + u, replacement);
        }
    }

    void log(Text line, const Position& at) {
        context_.log.write(systemText(line, context_.workerNumber, context_.itemNumber,
                                      context_.rowCount, at.k, at.count));
    }

    WorkerContext& context_;
    const ExportOptions& options_;
    DataPackage& package_;
    const std::filesystem::path packageFolder_;
    const std::string folderName_;  // GBK
    const std::filesystem::path folder_;
    RegexMatcher& chineseMatcher_;
    std::string& desc_;
    bool stopped_ = false;
    Status ending_;
    PendingWrites writes_;
};

// The seller's pairs as they apply to a text whose quotes are all doubled: doubled alike, a
// quote in them can neither end the description's field nor split a doubled one, and each
// finds what it finds in the text the listing tool will read.
ExportOptions withQuotesDoubled(ExportOptions options) {
    for (TextReplacement& pair : options.replacements) {
        pair.find = replaceAll(pair.find, "\"", "\"\"");
        pair.replaceWith = replaceAll(pair.replaceWith, "\"", "\"\"");
    }
    return options;
}

}  // namespace

std::string rewrittenDescription(std::string_view desc) {
    using Replacements = std::vector<std::pair<std::string, std::string>>;
    static const Replacements kReplacements = {
        {"\"", "\"\""},
        {"&quot;", "\"\""},
        {",", utf8ToGbk("，")},
        {"&lt;", "<"},
        {"&gt;", ">"},
        {"&amp;nbsp;", " "},
        {"&amp;ldquo;", utf8ToGbk("“")},
        {"&amp;rdquo;", utf8ToGbk("”")},
        {"&amp;hellip;", utf8ToGbk("…")},
        {"\r\n", ""},
    };
    std::string text(desc);
    for (const auto& [from, to] : kReplacements) {
        text = replaceAll(text, from, to);
    }
    return text;
}

DescriptionStage::DescriptionStage() {
    requireDone(chineseMatcher_.create("([\\u4e00-\\u9fa5])"));
}

Status DescriptionStage::run(WorkerContext& context, const XmlDocument& document,
                             ItemRecord& record, DataPackage& package) {
    const ExportOptions options = context.options.exportOptions();
    const auto log = [&context](Text line) {
        context.log.write(
            systemText(line, context.workerNumber, context.itemNumber, context.rowCount));
    };
    log(Text::DescriptionStart);
    std::string desc = rewrittenDescription(document.text("item_get_response/item/desc"));
    log(Text::DescriptionDone);

    Status ending;
    if (options.downloadDescriptionImages) {
        PictureDownloads pictures(
            context, options, package,
            addressableFolderName(pictureFolderName(record.title), context.importFolder),
            chineseMatcher_, desc);
        for (const Pass& pass : kPasses) {
            if (!pictures.run(pictureMatcher_, pass)) {
                break;
            }
        }
        ending = pictures.finish();
    }
    record.desc = applyReplacements(desc, withQuotesDoubled(options));
    return ending;
}

}  // namespace tavelund
