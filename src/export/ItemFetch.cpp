/*
 * Asks the gateway for one item and repeats the request with another credential while the answer
 * is a refusal. Each request loads its answer into the one document, and the loop reads that
 * document to decide whether to go on.
 */
#include "export/ItemFetch.h"

#include "net/HttpEngine.h"
#include "text/Encoding.h"

namespace tavelund {
namespace {

struct Texts {
    std::string thread = utf8ToGbk("线程：");
    std::string refused =
        utf8ToGbk("  通过当前App参数调用'淘宝官方接口'失败！正在尝试下一组App\r\n");
    std::string busy = utf8ToGbk(
        " ####################淘宝接口忙,请点'暂停'按钮，停五分钟后点'继续'按钮接着处理\r\n");
};

const Texts& texts() {
    // Built on the first call, and only once even when several workers arrive together.
    static const Texts instance;
    return instance;
}

bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

void ItemFetch::fetchItem(WorkerContext& context) {
    const Texts& t = texts();
    const std::string worker = t.thread + std::to_string(context.workerNumber);
    const int credentialCount = context.credentials.size();
    request(context);
    int refusals = 0;
    while (!isBlank(document_.text("@1/msg"))) {
        // Wraps before stepping, so a refusal leaves the cursor between 1 and the count: with 3
        // credentials, 2 goes to 3 and 3 goes to 1.
        if (context.credentialCursor == credentialCount) {
            context.credentialCursor = 0;
        }
        ++context.credentialCursor;
        ++refusals;
        if (!context.pausePoint()) {
            return;
        }
        request(context);
        context.log.write(worker + t.refused);
        if (refusals == credentialCount) {
            context.credentialCursor = 0;
            context.log.write(worker + t.busy);
            return;
        }
    }
}

void ItemFetch::request(const WorkerContext& context) {
    const std::string address =
        gateway_.itemGetUrl(context.itemId, context.credentials.at(context.credentialCursor));
    const std::string answer = HttpEngine::fetch(address, {}, &context.cancelToken);
    // Cuts the answer at its first zero byte; without one, find gives npos and substr keeps it
    // all.
    document_.load(std::string_view(answer).substr(0, answer.find('\0')));
}

}  // namespace tavelund
