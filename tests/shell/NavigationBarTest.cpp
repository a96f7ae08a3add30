#include "shell/NavigationBar.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "NavigationBarLooks.h"

namespace tavelund {
namespace {

using testing::blend;
using testing::hotButton;
using testing::nearColour;
using testing::selectedButton;

const QColor kBackground(179, 71, 24);
const QColor kIconColour(0, 0, 255);

// Counts the full redraws, to tell them from paints that copy the cached drawing.
class CountingBar : public NavigationBar {
public:
    using NavigationBar::NavigationBar;
    int fullRedraws = 0;

protected:
    void fullRedraw() override {
        ++fullRedraws;
        NavigationBar::fullRedraw();
    }
};

MATCHER_P(IsNear, expected, "") {
    const QColor actual(arg);
    *result_listener << "is " << actual.red() << "," << actual.green() << "," << actual.blue();
    return nearColour(actual, expected);
}

// The bar as the main window sets it up: seven buttons, a separator after the fifth, the host
// 736 wide in a window 703 wide.
class NavigationBarTest : public ::testing::Test {
protected:
    NavigationBarTest() {
        window_.resize(703, 618);
        bar_ = new CountingBar(&window_);
        bar_->setGeometry(0, 0, 736, 64);
        bar_->attach(QSize(65, 58), Qt::white, kBackground);
        bar_->setClickHandler([this](int number) { clicks_.push_back(number); });
        QImage icon(128, 128, QImage::Format_ARGB32);
        icon.fill(kIconColour);
        const char* captions[] = {"开始页面", "单个采集", "列表采集", "店铺采集",
                                  "下载配置", "使用帮助", "退出系统"};
        for (const char* caption : captions) {
            bar_->addButton({icon, QString::fromUtf8(caption)});
            if (bar_->buttonCount() == 2) {
                bar_->addSeparator(5);
            }
        }
        window_.show();
    }

    static int left(int number) { return 5 + 70 * (number - 1); }
    static double middle(int number) { return left(number) + 32.5; }

    void send(QEvent::Type type, double x, Qt::MouseButton button, Qt::MouseButtons held,
              double y = 30) {
        const QPointF at(x, y);
        QMouseEvent event(type, at, bar_->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(bar_, &event);
    }
    void moveTo(double x, Qt::MouseButtons held = Qt::NoButton) {
        send(QEvent::MouseMove, x, Qt::NoButton, held);
    }
    void pressAt(double x, double y = 30) {
        send(QEvent::MouseButtonPress, x, Qt::LeftButton, Qt::LeftButton, y);
    }
    void releaseAt(double x, double y = 30) {
        send(QEvent::MouseButtonRelease, x, Qt::LeftButton, Qt::NoButton, y);
    }
    void clickAt(double x) {
        moveTo(x);
        pressAt(x);
        releaseAt(x);
    }
    void leave() {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(bar_, &event);
    }
    QImage picture() { return bar_->grab().toImage(); }

    QWidget window_;
    CountingBar* bar_;
    std::vector<int> clicks_;
};

TEST_F(NavigationBarTest, HitsAButtonOnlyStrictlyInsideItsEdges) {
    // The selected button never looks hot: the selection goes to one that no case hits.
    clickAt(middle(3));
    clicks_.clear();
    struct Case {
        double x;
        int hot;
    };
    const Case cases[] = {{5, 0},   {5.00000005, 0}, {5.5, 1}, {69, 1},  {70, 0},
                          {76, 2},  {349, 5},        {350, 0}, {352, 0}, {355, 0},
                          {356, 6}, {489, 7},        {490, 0}, {600, 0}, {-3, 0}};
    for (const Case& c : cases) {
        moveTo(c.x);
        EXPECT_EQ(hotButton(*bar_), c.hot) << "x = " << c.x;
    }

    clickAt(352);
    EXPECT_EQ(selectedButton(*bar_), 3);
    EXPECT_THAT(clicks_, ::testing::IsEmpty());
}

TEST_F(NavigationBarTest, ReportsAClickOnlyOnAButtonNotSelectedBefore) {
    EXPECT_EQ(selectedButton(*bar_), 1);
    clickAt(middle(1));
    clickAt(middle(3));
    clickAt(middle(3));
    clickAt(middle(7));
    clickAt(middle(1));
    EXPECT_THAT(clicks_, ::testing::ElementsAre(3, 7, 1));
    EXPECT_EQ(selectedButton(*bar_), 1);
}

TEST_F(NavigationBarTest, OnlyAPressAndAReleaseOnTheSameButtonClickIt) {
    moveTo(middle(2));
    pressAt(middle(2));
    // Pressed look: the shape fills down to the bottom, alpha 0 at the top to 100 at the bottom.
    EXPECT_THAT(picture().pixel(left(2) + 3, 50), IsNear(blend(kBackground, Qt::white, 90)));

    // Released over another button: nothing is clicked and the pressed look goes.
    moveTo(middle(4), Qt::LeftButton);
    releaseAt(middle(4));
    EXPECT_EQ(selectedButton(*bar_), 1);
    EXPECT_THAT(clicks_, ::testing::IsEmpty());
    EXPECT_THAT(picture().pixel(left(2) + 3, 50), IsNear(kBackground));

    // The bar holds the pointer from the press on: a release below it, even under the pressed
    // button's x, clicks nothing; nor does a press below the buttons.
    pressAt(middle(2));
    releaseAt(middle(2), 200);
    pressAt(middle(2), 200);
    releaseAt(middle(2));
    EXPECT_THAT(clicks_, ::testing::IsEmpty());

    pressAt(middle(2));
    releaseAt(middle(2));
    EXPECT_EQ(selectedButton(*bar_), 2);
    EXPECT_THAT(clicks_, ::testing::ElementsAre(2));
}

TEST_F(NavigationBarTest, HotLookFollowsThePointerAndGoesWhenItLeaves) {
    const auto innerOutline = [this](int number) { return picture().pixel(left(number) + 1, 40); };
    moveTo(middle(2));
    EXPECT_EQ(hotButton(*bar_), 2);
    EXPECT_THAT(innerOutline(2), IsNear(blend(kBackground, Qt::white, 170)));

    moveTo(491);
    EXPECT_EQ(hotButton(*bar_), 0);
    EXPECT_THAT(innerOutline(2), IsNear(kBackground));

    moveTo(middle(7));
    EXPECT_THAT(innerOutline(7), IsNear(blend(kBackground, Qt::white, 170)));
    leave();
    EXPECT_EQ(hotButton(*bar_), 0);
    EXPECT_THAT(innerOutline(7), IsNear(kBackground));
}

TEST_F(NavigationBarTest, SelectedButtonNeverLooksHot) {
    const QRect first = bar_->buttonRect(1);
    const QImage before = picture().copy(first);
    moveTo(middle(1));
    EXPECT_EQ(picture().copy(first), before);
    // Yet the pointer is over it: a press there shows.
    pressAt(middle(1));
    EXPECT_NE(picture().copy(first), before);
    releaseAt(middle(1));

    // Clicked under the pointer, the new selection shows the selected look, not the hot one.
    clickAt(middle(3));
    EXPECT_THAT(picture().pixel(left(3) + 1, 40), IsNear(blend(kBackground, Qt::white, 80)));
    EXPECT_THAT(picture().pixel(left(1) + 1, 40), IsNear(kBackground));
}

TEST_F(NavigationBarTest, RedrawsEverythingOnlyAfterInvalidateOrResize) {
    picture();
    EXPECT_EQ(bar_->fullRedraws, 1);

    // Hover and selection change the cached drawing in place.
    moveTo(middle(2));
    clickAt(middle(3));
    const QImage changed = picture();
    EXPECT_EQ(bar_->fullRedraws, 1);
    EXPECT_THAT(changed.pixel(left(3) + 1, 40), IsNear(blend(kBackground, Qt::white, 80)));

    bar_->invalidate();
    EXPECT_EQ(picture(), changed);
    EXPECT_EQ(bar_->fullRedraws, 2);

    bar_->resize(736, 64);  // no change of size: nothing to redraw
    bar_->resize(700, 64);
    picture();
    EXPECT_EQ(bar_->fullRedraws, 3);
}

TEST_F(NavigationBarTest, DrawsBackgroundSeparatorAndOutlines) {
    const QImage image = picture();
    ASSERT_EQ(image.size(), QSize(736, 64));
    struct Case {
        QPoint at;
        QColor colour;
    };
    const QColor separator = blend(kBackground, Qt::black, 80);
    const QColor outer = blend(kBackground, Qt::black, 60);
    const Case cases[] = {
        {{600, 30}, kBackground},
        {{600, 62}, kBackground},
        {{352, 30}, separator},
        {{352, 4}, separator},
        {{352, 57}, separator},
        {{352, 3}, kBackground},
        {{352, 58}, kBackground},
        {{351, 30}, kBackground},
        {{353, 30}, kBackground},
        // Selected button 1: black outer and white inner outline; button 2 has none.
        {{left(1), 40}, outer},
        {{left(1) + 64, 40}, outer},
        {{left(1) + 1, 40}, blend(kBackground, Qt::white, 80)},
        {{left(2), 40}, kBackground},
        {{left(2) + 1, 40}, kBackground},
        // The icon scaled to 36 x 36 at (left + 14.5, 2.9).
        {{left(2) + 32, 20}, kIconColour},
        {{left(2) + 16, 4}, kIconColour},
        {{left(2) + 12, 20}, kBackground},
        {{left(2) + 32, 1}, kBackground},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(image.pixel(c.at), IsNear(c.colour)) << c.at.x() << "," << c.at.y();
    }
}

TEST_F(NavigationBarTest, PaintsAllOfItsHostAlsoWhereItSticksOutBeyondTheWindow) {
    // Rendered over a colour of its own, so that a pixel the paint skips shows it.
    QImage image(bar_->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::green);
    bar_->render(&image);
    EXPECT_THAT(image.pixel(702, 30), IsNear(kBackground));
    EXPECT_THAT(image.pixel(703, 30), IsNear(kBackground));
    EXPECT_THAT(image.pixel(735, 63), IsNear(kBackground));
}

TEST_F(NavigationBarTest, DrawsEachCaptionInWhiteBelowItsIcon) {
    const QImage image = picture();
    const auto captionOf = [&image](int number) {
        return image.copy(QRect(left(number) + 2, 41, 61, 17));
    };
    const QImage single = captionOf(2);
    bool white = false;
    for (int y = 0; y < single.height(); ++y) {
        for (int x = 0; x < single.width(); ++x) {
            const QColor pixel(single.pixel(x, y));
            white = white || (pixel.red() > 230 && pixel.green() > 230 && pixel.blue() > 230);
        }
    }
    EXPECT_TRUE(white);
    // Real glyphs, not the same missing-glyph box for every character.
    EXPECT_NE(single, captionOf(3));
}

}  // namespace
}  // namespace tavelund
