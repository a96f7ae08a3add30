/*
 * Shows a web page as rich text, with built-in text in its place until the fetch succeeds. load
 * hands fetchPage to the background work, and the callback then either replaces the text or logs
 * the reason. A clicked link goes through openLink, which resolves it against the shown page's
 * address, and on to openWebAddress, which lets only web addresses through to the desktop.
 */
#include "shell/WebPageView.h"

#include <QStringDecoder>

#include <string>

#include "core/FrontEnd.h"
#include "net/HttpEngine.h"
#include "shell/BackgroundWork.h"
#include "shell/Desktop.h"
#include "shell/QtText.h"
#include "text/Encoding.h"
#include "text/SystemTexts.h"

namespace tavelund {
namespace {

// The body of a successful answer; an error page or an empty one is no page.
Result<std::string> fetchPage(Transfers& transfers, const std::string& url,
                              const CancelToken* cancel) {
    Result<HttpAnswer> answer = HttpEngine::fetch(transfers, url, cancel);
    if (!answer) {
        return Failure{answer.reason()};
    }
    // The status can be read only once the answer is known to exist; a failed transfer has
    // returned above with its own reason.
    if (!isSuccessStatus(answer->status)) {
        return Failure{"HTTP " + std::to_string(answer->status)};
    }
    if (answer->body.empty()) {
        return Failure{"the page came back empty"};
    }
    return std::move(answer->body);
}

}  // namespace

WebPageView::WebPageView(Desktop& desktop, OperationLog& log, QWidget* parent)
    : QTextBrowser(parent), desktop_(desktop), log_(log) {
    // Otherwise the browser would follow a clicked link itself; now it only emits anchorClicked.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &WebPageView::openLink);
}

void WebPageView::load(BackgroundWork& work, const QString& address, const QString& builtInHtml) {
    // Cleared along with the old page, so that links in the built-in text are not resolved against
    // that page's address.
    pageAddress_.clear();
    setHtml(builtInHtml);
    // No fetch is started here, so `fetched` is not emitted either.
    if (address.isEmpty()) {
        return;
    }
    // The work gets its own copy of the address and pointers into `work`, and does not touch this
    // widget. `work` must therefore outlive the fetch.
    const std::string url = address.toStdString();
    const CancelToken* cancel = &work.cancelToken();
    Transfers* transfers = &work.transfers();
    work.run(
        this, [url, cancel, transfers] { return fetchPage(*transfers, url, cancel); },
        [this, address](const Result<std::string>& page) {
            if (page) {
                pageAddress_ = QUrl(address);
                setHtml(pageText(*page));
            } else {
                log_.write(systemText(Text::PageNotRead, toGbk(address), utf8ToGbk(page.reason())));
            }
            emit fetched(page.ok());
        });
}

QVariant WebPageView::loadResource(int, const QUrl&) {
    return {};
}

void WebPageView::openLink(const QUrl& link) {
    // On a page with the path "/a/b", the link "c" becomes "/a/c" on the same host. A relative
    // link in the built-in text stays relative and is refused, as it has no scheme.
    const QUrl target = pageAddress_.isEmpty() ? link : pageAddress_.resolved(link);
    openWebAddress(desktop_, this, target.toString());
}

QString pageText(const std::string& bytes) {
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // The decoder converts only when its result is assigned to `text`, so its error state means
    // something only after that line. GBK decoding starts again from the original bytes.
    return utf8.hasError() ? fromGbk(bytes) : text;
}

void openWebAddress(Desktop& desktop, QWidget* parent, const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The host test catches texts such as "https:page", which carry an allowed scheme but name no
    // host.
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        static const std::string kRefused =
            utf8ToGbk("只能打开以 http:// 或 https:// 开头的网页地址：");
        static const std::string kTitle = utf8ToGbk("提示");
        desktop.showMessage(parent, {kRefused + toGbk(address), kTitle});
        return;
    }
    if (!desktop.openUrl(url)) {
        desktop.showMessage(parent,
                            systemMessage(Text::NoBrowser, Text::Notice, toGbk(url.toString())));
    }
}

QString sitePageAddress(std::string_view site, std::string_view path) {
    QString base = fromGbk(site).trimmed();
    if (base.isEmpty()) {
        return {};
    }
    if (!base.contains(QLatin1String("://"))) {
        base.prepend(QLatin1String("http://"));
    }
    while (base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    return base + QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

}  // namespace tavelund
