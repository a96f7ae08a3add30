#pragma once
// A page of the program's web site ("超文本浏览框1", "超文本浏览框2"): fetched off the GUI thread
// and shown as rich text, without scripts, local files or pictures from elsewhere. Built-in text
// stands in while the page loads and whenever it cannot be had; the operation log then says why.

#include <QTextBrowser>
#include <QUrl>

#include <string>
#include <string_view>

namespace tavelund {

class BackgroundWork;
class Desktop;
class OperationLog;

class WebPageView : public QTextBrowser {
    Q_OBJECT

public:
    WebPageView(Desktop& desktop, OperationLog& log, QWidget* parent = nullptr);

    // Shows `builtInHtml`, then the page at `address` once it has been fetched; the built-in
    // text stays when the address is empty, and when the fetch fails, answers with an error
    // status or gives nothing, which the log tells with its reason.
    void load(BackgroundWork& work, const QString& address, const QString& builtInHtml);

signals:
    // The fetch has ended; `shown` tells whether the page replaced the built-in text.
    void fetched(bool shown);

protected:
    // Nothing is loaded on the page's behalf: no local files, no pictures from other hosts.
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void openLink(const QUrl& link);

    Desktop& desktop_;
    OperationLog& log_;
    QUrl pageAddress_;  // of the page shown; empty while the built-in text is shown
};

// The page's bytes as text: UTF-8 when they are valid UTF-8, else GBK.
QString pageText(const std::string& bytes);

// Only http and https addresses reach the desktop's opener; anything else (a file, a program,
// an empty text) is refused with a message, and so is an address the desktop has no browser
// for.
void openWebAddress(Desktop& desktop, QWidget* parent, const QString& address);

// The address of one of the program's web pages on `site` (the "site" setting: a host, or an
// address with its scheme); empty when no site is set.
QString sitePageAddress(std::string_view site, std::string_view path);

}  // namespace tavelund
