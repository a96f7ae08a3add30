/*
 * Drives the collection page of the main window as a user would: a navigation button picks the
 * mode, an address is typed and added, and labels, log and progress bar show the outcome.
 * Recognition runs in the background, so the tests wait for a visible sign of its end before they
 * look at results. The pages come from a sandbox process shared by the whole suite, which can also
 * answer late or hang. Widgets are found by their object names.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <gmock/gmock.h>

#include "WindowFixture.h"
#include "support/SandboxProcess.h"

namespace tavelund {
namespace {

using testing::waitForGui;
using testing::WindowFixture;

class CollectionModesTest : public WindowFixture {
protected:
    // Started once for all tests of the suite and ended explicitly after the last, not left to the
    // destruction of static objects at exit.
    static void SetUpTestSuite() { sandbox_ = std::make_unique<testing::SandboxProcess>(); }
    static void TearDownTestSuite() { sandbox_.reset(); }

    // Reads a label or a line edit by name; whatever is not a label is taken for a line edit.
    QString text(const char* name) const {
        if (auto* label = qobject_cast<QLabel*>(find(name))) {
            return label->text();
        }
        return find<QLineEdit>(name)->text();
    }
    void typeAddress(const QString& address) {
        auto* box = find<QLineEdit>("编辑框1");
        // Sets the text without a press or a change of focus, the two events that remove and
        // restore placeholders.
        box->setText(address);
    }
    void pressInAddressBox() { QTest::mousePress(find("编辑框1"), Qt::LeftButton); }
    void moveFocusAway() {
        // The box has to hold the focus first, otherwise moving to the other box would not make it
        // lose any.
        find("编辑框1")->setFocus();
        find("编辑框3")->setFocus();
    }
    static std::string url(std::string_view host, std::string_view path) {
        return sandbox_->url(host, path);
    }

    inline static std::unique_ptr<testing::SandboxProcess> sandbox_;
};

TEST_F(CollectionModesTest, EachModeShowsItsBannerCaptionAndPlaceholder) {
    struct Case {
        int button;
        int banner;
        const char* caption;
        const char* placeholder;
        const char* description;
    };
    // The numbers are the navigation button and the index of its banner, which is one lower.
    const Case cases[] = {
        {2, 1, "宝贝地址：", "请输入宝贝地址",
         "【单个模式】 就是指定采集一个点宝贝 输入该宝贝地址即可进行采集 可以添加多个"},
        {3, 2, "列表地址：", "请输入列表地址",
         "【列表模式】 就是仅仅采集某个店铺的一个分类 输入分类的网页地址即可进行采集"},
        {4, 3, "店铺地址：", "请输入店铺地址",
         "【店铺模式】 就是采集整个店铺的所有宝贝 只需输入店铺的首页地址即可进行采集"},
    };
    EXPECT_EQ(text("透明标签1"), QStringLiteral("商品地址："));
    for (const Case& c : cases) {
        // Typed anew before each switch, so the placeholder found below must have replaced it.
        typeAddress(QStringLiteral("http://typed.localhost/"));
        clickNavigation(c.button);
        EXPECT_EQ(pages()->currentIndex(), MainWindow::CollectionTab);
        // Compared as images, by their pixels, because the two pixmaps are loaded separately.
        EXPECT_EQ(find<QLabel>("画板8")->pixmap().toImage(),
                  QPixmap(QString::fromUtf8(pictures::kBanners[c.banner])).toImage());
        EXPECT_EQ(text("透明标签14"), QString::fromUtf8(c.description));
        EXPECT_EQ(text("透明标签1"), QString::fromUtf8(c.caption));
        EXPECT_EQ(text("编辑框1"), QString::fromUtf8(c.placeholder));
    }

    // The current mode chosen again leaves what was typed.
    typeAddress(QStringLiteral("http://typed.localhost/"));
    // Goes to another page and back. The mode is still the shop mode, so this is no change of mode
    // and the box is not reset.
    clickNavigation(1);
    clickNavigation(4);
    EXPECT_EQ(text("编辑框1"), QStringLiteral("http://typed.localhost/"));
}

TEST_F(CollectionModesTest, AddressBoxPlaceholdersFollowPressAndFocus) {
    moveFocusAway();  // no mode yet: an empty box stays empty
    typeAddress({});
    moveFocusAway();
    EXPECT_EQ(text("编辑框1"), QString());

    clickNavigation(2);
    typeAddress(QStringLiteral("请输入列表地址"));  // any mode's placeholder goes on a press
    pressInAddressBox();
    EXPECT_EQ(text("编辑框1"), QString());
    moveFocusAway();
    // The placeholder that returns is that of the current mode, not the list mode's text that was
    // pressed away.
    EXPECT_EQ(text("编辑框1"), QStringLiteral("请输入宝贝地址"));

    // One blank more than the placeholder: only an exact match is cleared, so text of the user's
    // own that resembles it stays.
    typeAddress(QStringLiteral("请输入宝贝地址 "));
    pressInAddressBox();
    EXPECT_EQ(text("编辑框1"), QStringLiteral("请输入宝贝地址 "));
}

TEST_F(CollectionModesTest, RecognitionRunsOffTheWindowWithTheButtonDisabled) {
    clickNavigation(2);
    // The item page answers after a while; the window goes on meanwhile.
    window->activateWindow();
    // Qt reports a focus widget only while a window is active, and the focus is checked below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The delay leaves time to see the disabled button and the busy cursor before the answer
    // arrives.
    typeAddress(QString::fromStdString(url("static", "/fault/delay?ms=700")));
    click("添加到列表");
    EXPECT_FALSE(find("添加到列表")->isEnabled());
    // The box is emptied and keeps the focus for the next address; the save path keeps its
    // text, unselected.
    EXPECT_EQ(QApplication::focusWidget(), find("编辑框1"));
    EXPECT_EQ(text("编辑框1"), QString());
    EXPECT_FALSE(find<QLineEdit>("编辑框3")->hasSelectedText());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    // The button coming back marks the end of the recognition; the cursor must be restored by
    // then.
    ASSERT_TRUE(waitForGui([this] { return find("添加到列表")->isEnabled(); }));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The failure, then why.
    EXPECT_TRUE(waitForGui([this] {
        return logText().contains(QStringLiteral("  地址输入不正确，未识别到宝贝！\n")) &&
               logText().contains(QStringLiteral(" 的页面里没有宝贝编号（itemId）"));
    })) << logText().toStdString();

    const std::string address = url("item", "/item.htm?id=11000203");
    typeAddress(QString::fromStdString(address));
    click("添加到列表");
    // The count reaches 1, not 2, as the failed address added no row. Only after this wait may row
    // 0 be read.
    ASSERT_TRUE(waitForGui([this] { return text("透明标签4") == QStringLiteral("1"); }))
        << logText().toStdString();
    EXPECT_EQ(items.row(0).itemId, "11000203");
    EXPECT_EQ(items.row(0).address, address);
}

TEST_F(CollectionModesTest, ACrawlShowsItsPagesInTheProgressBar) {
    clickNavigation(4);
    typeAddress(QString::fromStdString(url("normal", "/")));
    click("添加到列表");
    auto* bar = find<QProgressBar>("进度条");
    // The sandbox's shop has three pages, so the value 3 means the crawl has reached the last one.
    ASSERT_TRUE(waitForGui([bar] { return bar->isVisible() && bar->value() == 3; }))
        << logText().toStdString();
    EXPECT_EQ(bar->text(), QStringLiteral("第 3/3 页"));
    // Only the beginning is compared, as the time taken differs from run to run.
    EXPECT_TRUE(find<QLabel>("进度说明")->text().startsWith(QStringLiteral("完成，用时 ")));
}

TEST_F(CollectionModesTest, ClosingTheWindowEndsARecognitionThatHangs) {
    clickNavigation(2);
    typeAddress(QString::fromStdString(url("static", "/fault/hang")));
    click("添加到列表");
    // Shows that the recognition is still running when the window is destroyed.
    EXPECT_FALSE(find("添加到列表")->isEnabled());
    window.reset();  // returns promptly: the fetch is cancelled, not waited for
    // The override cursor belongs to the application and outlives the window, so one left behind
    // would stay busy in the tests that follow.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace tavelund
