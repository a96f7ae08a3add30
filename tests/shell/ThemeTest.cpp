#include "shell/Theme.h"

#include <QApplication>

#include <gmock/gmock.h>

namespace tavelund {
namespace {

::testing::AssertionResult near(const QColor& actual, const QColor& expected) {
    const int worst = std::max(
        {std::abs(actual.red() - expected.red()), std::abs(actual.green() - expected.green()),
         std::abs(actual.blue() - expected.blue()), std::abs(actual.alpha() - expected.alpha())});
    if (worst <= 1) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual.name(QColor::HexArgb).toStdString() << " is not "
                                         << expected.name(QColor::HexArgb).toStdString();
}

TEST(ColourAdjustmentTest, TurnsTheHueScalesTheSaturationAndMovesTheLightness) {
    struct Case {
        QColor colour;
        ColourAdjustment adjustment;
        QColor expected;
    };
    const QColor red(255, 0, 0);
    const QColor halfRed(191, 64, 64);  // hue 0, saturation 0.5, lightness 0.5
    const QColor grey(128, 128, 128);
    const Case cases[] = {
        {red, {0, 0, 0}, red},
        {red, {180, 0, 0}, QColor(0, 255, 255)},
        {red, {120, 0, 0}, QColor(0, 255, 0)},
        {red, {-120, 0, 0}, QColor(0, 0, 255)},
        {red, {480, 0, 0}, QColor(0, 255, 0)},        // a whole turn more
        {red, {0, -100, 0}, QColor(128, 128, 128)},   // no saturation left: the grey of it
        {halfRed, {0, -50, 0}, QColor(159, 96, 96)},  // saturation 0.25
        {halfRed, {0, 100, 0}, red},                  // saturation doubled to the full
        {red, {0, 100, 0}, red},                      // never beyond the full
        {red, {0, 0, 50}, QColor(255, 128, 128)},     // half way to white
        {red, {0, 0, -50}, QColor(128, 0, 0)},        // half way to black
        {Qt::black, {0, 0, 100}, Qt::white},
        {Qt::white, {0, 0, -100}, Qt::black},
        {grey, {180, 100, 0}, grey},  // a grey has no hue to turn
        {QColor(255, 0, 0, 100), {180, 0, 0}, QColor(0, 255, 255, 100)},  // alpha stays
        // The start-up's adjustment turns the theme's blue into the bar's brown-orange.
        {QColor(0x1f, 0x6f, 0x9f), Theme::kStartUpAdjustment, QColor(175, 95, 47)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(near(adjustColour(c.colour, c.adjustment), c.expected))
            << c.colour.name(QColor::HexArgb).toStdString() << " by " << c.adjustment.hue << ", "
            << c.adjustment.saturation << ", " << c.adjustment.brightness;
    }
}

TEST(ThemeTest, DressesTheApplicationAsAdjustedAndLeavesExcludedWidgetsAlone) {
    const QPalette plain = QApplication::palette();
    QWidget excluded;
    {
        Theme theme;
        theme.attach(Theme::kStartUpAdjustment);
        theme.exclude(excluded);
        const QWidget themed;  // a window made after the theme, as the program's are

        // The carried colours, adjusted: the palette's and every colour of the style sheet.
        const QColor carriedWindow(0xe4, 0xee, 0xf4);
        EXPECT_EQ(QApplication::palette().color(QPalette::Window),
                  adjustColour(carriedWindow, Theme::kStartUpAdjustment));
        EXPECT_EQ(themed.palette().color(QPalette::Window),
                  QApplication::palette().color(QPalette::Window));
        const std::string adjustedHighlight =
            adjustColour(QColor(0x1f, 0x6f, 0x9f), Theme::kStartUpAdjustment).name().toStdString();
        EXPECT_THAT(qApp->styleSheet().toStdString(),
                    ::testing::AllOf(::testing::Not(::testing::HasSubstr("#1f6f9f")),
                                     ::testing::HasSubstr(adjustedHighlight)));

        // Adjusted again, from the carried colours and not from the adjusted ones.
        theme.adjust({0, 0, 0});
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), carriedWindow);
        EXPECT_THAT(qApp->styleSheet().toStdString(), ::testing::HasSubstr("#1f6f9f"));

        for (const QPalette::ColorRole role :
             {QPalette::Window, QPalette::Button, QPalette::Highlight, QPalette::WindowText}) {
            EXPECT_EQ(excluded.palette().color(role), plain.color(role)) << role;
        }
    }
    // Taken off: the application looks as before.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), plain.color(QPalette::Window));
    EXPECT_EQ(qApp->styleSheet(), QString());
}

}  // namespace
}  // namespace tavelund
