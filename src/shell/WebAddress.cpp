/*
 * Checks a web address before the desktop opens it, and builds page addresses from the site
 * setting.
 */
#include "shell/WebAddress.h"

#include <QUrl>

#include "shell/Desktop.h"
#include "shell/QtText.h"
#include "text/Encoding.h"

namespace tavelund {

void openWebAddress(Desktop& desktop, QWidget* parent, const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The host is tested as well, since a text such as "http:page" has the right scheme but names
    // no host. An empty text fails the same test.
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        static const std::string kRefused =
            utf8ToGbk("只能打开以 http:// 或 https:// 开头的网页地址：");
        static const std::string kTitle = utf8ToGbk("提示");
        desktop.showMessage(parent, {kRefused + toGbk(address), kTitle});
        return;
    }
    desktop.openUrl(url);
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
