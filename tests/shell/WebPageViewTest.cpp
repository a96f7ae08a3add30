/*
 * Checks how a page of the site gets from the settings to the screen: its address is joined, its
 * bytes are decoded, and a WebPageView fetches it on background work. The view shows a built-in
 * text whenever the page cannot be had and writes the reason to the log. Links are resolved
 * against the loaded page and handed to the desktop if they are web addresses.
 */
#include "shell/WebPageView.h"

#include <QSignalSpy>

#include <gmock/gmock.h>

#include "FakeDesktop.h"
#include "shell/BackgroundWork.h"
#include "support/RecordingLog.h"
#include "support/SandboxSuite.h"

namespace tavelund {
namespace {

using testing::gbk;

TEST(SitePageAddressTest, JoinsTheSiteSettingAndThePath) {
    struct Case {
        const char* site;
        const char* address;
    };
    const Case cases[] = {
        {"", ""},
        {"  ", ""},
        {"www.example.test", "http://www.example.test/news.html"},
        {"127.0.0.1:8080/", "http://127.0.0.1:8080/news.html"},
        {"https://site.test//", "https://site.test/news.html"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sitePageAddress(c.site, "/news.html"), QString::fromUtf8(c.address)) << c.site;
    }
}

// UTF-8 has to be tried first, because its bytes can often be read as GBK too. The other way round
// the check works: 宝 starts in GBK with the byte B1, which cannot begin a UTF-8 character.
TEST(PageTextTest, ReadsUtf8OrElseGbk) {
    EXPECT_EQ(pageText("<p>宝贝</p>"), QStringLiteral("<p>宝贝</p>"));
    EXPECT_EQ(pageText(gbk("<p>宝贝</p>")), QStringLiteral("<p>宝贝</p>"));
}

class WebPageViewTest : public testing::SandboxSuite {
protected:
    // Loads `path` of the sandbox's static site; true when the page replaced the built-in text.
    bool load(const char* path) {
        // The spy is in place before the load, so the signal cannot slip by. wait() runs the event
        // loop, through which the result arrives, for up to 20 seconds.
        QSignalSpy fetched(&view, &WebPageView::fetched);
        view.load(work, QString::fromStdString(url("static", path)), kBuiltIn);
        EXPECT_TRUE(fetched.wait(20000)) << path;
        // After a timeout the spy is empty and first() must not be called on it; the load then
        // counts as failed.
        return !fetched.isEmpty() && fetched.first().first().toBool();
    }

    const QString kBuiltIn = QStringLiteral("<p>自带的说明</p>");
    testing::FakeDesktop desktop;
    testing::RecordingLog log;
    BackgroundWork work;
    // Declared last because it is built from the desktop and the log, which therefore also outlive
    // it.
    WebPageView view{desktop, log};
};

TEST_F(WebPageViewTest, ShowsTheFetchedPage) {
    EXPECT_TRUE(load("/index.html"));
    EXPECT_THAT(view.toPlainText().toStdString(), ::testing::HasSubstr("宝贝"));
    // A link to the page itself (an empty reference) opens the page's own address.
    emit view.anchorClicked(QUrl());
    EXPECT_THAT(desktop.opened,
                ::testing::ElementsAre(QUrl(QString::fromStdString(url("static", "/index.html")))));
}

TEST_F(WebPageViewTest, KeepsTheBuiltInTextAndLogsWhyWhenThePageCannotBeHad) {
    struct Case {
        const char* path;
        const char* why;
    };
    const Case cases[] = {
        {"/fault/404", "HTTP 404"},
        {"/fault/empty", "the page came back empty"},
        {"/fault/reset", ""},  // libcurl's words
    };
    // Each failed load must put the built-in text back and add one message. An empty reason in the
    // table fits any wording, so the length check makes sure that more than two bytes follow the
    // colon.
    for (const Case& c : cases) {
        EXPECT_FALSE(load(c.path)) << c.path;
        EXPECT_EQ(view.toPlainText(), QStringLiteral("自带的说明")) << c.path;
        ASSERT_FALSE(log.messages().empty()) << c.path;
        const std::string message = log.messages().back();
        const std::string line = "  " + url("static", c.path) + " 读取失败：";
        EXPECT_TRUE(message.starts_with(line + c.why)) << message;
        EXPECT_GT(message.size(), line.size() + 2) << "a reason follows";
    }
    EXPECT_EQ(log.messages().size(), std::size(cases));
    EXPECT_TRUE(load("/index.html"));
    // The count has not moved: a page that loads adds nothing to the log.
    EXPECT_EQ(log.messages().size(), std::size(cases));

    // No address, no request.
    sandbox().clearLog();
    // Called directly, since load() puts the sandbox's address before every path and could not
    // pass an empty one. The request log was cleared just before, so a single request would show.
    view.load(work, QString(), kBuiltIn);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("自带的说明"));
    EXPECT_THAT(sandbox().requests(), ::testing::IsEmpty());
}

TEST_F(WebPageViewTest, LinksOpenOnlyAsWebAddressesResolvedAgainstThePage) {
    ASSERT_TRUE(load("/index.html"));
    emit view.anchorClicked(QUrl(QStringLiteral("/help.html")));
    // A local file is not opened but answered with a message. The single message below belongs to
    // this link, and the single opened address to the one before.
    emit view.anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    EXPECT_THAT(desktop.opened,
                ::testing::ElementsAre(QUrl(QString::fromStdString(url("static", "/help.html")))));
    EXPECT_THAT(desktop.messages, ::testing::SizeIs(1));
}

}  // namespace
}  // namespace tavelund
