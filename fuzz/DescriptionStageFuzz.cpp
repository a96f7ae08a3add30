// The description stage over any description and title: the rewriting, then both picture passes
// with description pictures on, under every failure mode and with "taobao pictures only" on and
// off. The worker's picture download is one of this target's own, so no download leaves the
// process; its answers follow the address: a failure, a picture, a 404 page, in turn.
//
// Input: one byte of options, then the title up to the first line feed, then the description as
// the answer's text (in a CDATA section).

#include <filesystem>

#include "FuzzCheck.h"
#include "core/FrontEnd.h"
#include "export/DataPackage.h"
#include "export/DescriptionStage.h"
#include "text/Encoding.h"
#include "text/GbkText.h"
#include "text/Md5Text.h"

namespace {

tavelund::Result<std::string> fetchPicture(std::string_view address) {
    const std::string digest = tavelund::md5Text(std::string(address));
    switch (digest[0] % 3) {
        case 0:
            return tavelund::Failure{"no answer"};
        case 1:
            return "\xFF\xD8\xFF\xE0" + std::string(address);
        default:
            return std::string("<html><body>404 Not Found</body></html>");
    }
}

class NullLog : public tavelund::OperationLog {
public:
    void append(std::string) override {}
};

// Every run of double quotes is of even length: the description stands in one quoted field of
// the package line, so a lone quote would end the field early.
bool quotesDoubled(std::string_view text) {
    for (std::size_t at = 0; (at = text.find('"', at)) != std::string_view::npos;) {
        const std::size_t end = text.find_first_not_of('"', at);
        const std::size_t run = (end == std::string_view::npos ? text.size() : end) - at;
        if (run % 2 != 0) {
            return false;
        }
        at += run;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavelund;
    static const fuzz::ScratchFile scratch("package");
    const std::filesystem::path& folder = scratch.path();
    if (size == 0) {
        return 0;
    }
    const std::string_view input = fuzz::bytesOf(data + 1, size - 1);
    const std::size_t lineEnd = std::min(input.find('\n'), input.size());
    const std::string title(input.substr(0, lineEnd));
    const std::string_view desc = input.substr(std::min(lineEnd + 1, input.size()));

    ExportOptions options;
    options.downloadDescriptionImages = true;
    options.taobaoImagesOnly = (data[0] & 1) != 0;
    options.imageFailureMode = static_cast<ImageFailureMode>((data[0] >> 1) % 4);
    OptionsSnapshot source(options);

    NullLog log;
    CredentialList credentials;
    Transfers transfers;
    CancelToken cancel;
    WorkerContext context{.workerNumber = 1,
                          .rowCount = 1,
                          .itemNumber = 1,
                          .itemId = "1",
                          .credentialCursor = CredentialCursor(credentials),
                          .log = log,
                          .options = source,
                          .transfers = transfers,
                          .cancelToken = cancel,
                          .pausePoint = [] { return true; },
                          .fetchPicture = fetchPicture};
    DataPackage package(log, "detail.localhost");
    package.deriveFolder(pathText(folder) + ".csv");

    XmlDocument document;
    // A description that breaks the document leaves it empty, which the stage must bear too.
    static_cast<void>(document.load("<item_get_response><item><desc><![CDATA[" + std::string(desc) +
                                    "]]></desc></item></item_get_response>"));
    ItemRecord record;
    record.title = title;
    static DescriptionStage stage;
    // A title that names no usable folder fails the item; the description must be whole anyway.
    static_cast<void>(stage.run(context, document, record, package));
    FUZZ_CHECK(quotesDoubled(record.desc));

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
