#pragma once
// The program's own look, carried inside it (resources/theme.qss and resources/palette.ini):
// a style sheet and a palette whose colours all follow one hue, saturation and brightness
// adjustment. Attached, it dresses every window of the application; a
// widget that draws itself (the navigation bar) is excluded and keeps its own colours.

#include <QColor>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

namespace tavelund {

// The hue, saturation and brightness adjustment that the theme's colours follow.
//
//   hue         degrees, added to every colour's hue (the result taken modulo 360);
//   saturation  percent, -100 to 100: the HSL saturation is scaled by (100 + saturation) / 100
//               and capped at full saturation, so -100 gives grey and 0 keeps the colour;
//   brightness  percent, -100 to 100: the HSL lightness moves that part of the way towards
//               white (positive) or black (negative), so 100 gives white and -100 black.
//
// Greys have no hue: hue and saturation leave them grey, only the brightness moves them. Alpha
// is kept.
struct ColourAdjustment {
    int hue = 0;
    int saturation = 0;
    int brightness = 0;

    friend bool operator==(const ColourAdjustment&, const ColourAdjustment&) = default;
};

QColor adjustColour(const QColor& colour, const ColourAdjustment& adjustment);

class Theme {
public:
    // The adjustment the start-up gives.
    static constexpr ColourAdjustment kStartUpAdjustment{180, -14, 10};

    Theme();
    // An attached theme is taken off again: the application gets back the style, palette and
    // style sheet it had.
    ~Theme();
    Theme(const Theme&) = delete;
    Theme& operator=(const Theme&) = delete;

    // Dresses the application in the theme with its colours adjusted by `adjustment`.
    void attach(const ColourAdjustment& adjustment);
    // Sets the colours anew from the carried ones (not from the current ones); stored until
    // attach when the theme is not attached yet.
    void adjust(const ColourAdjustment& adjustment);
    // `widget` keeps the application's colours as they were before the theme, now and after
    // every adjustment.
    void exclude(QWidget& widget);

    // As last set. The colours show it only in part: a hue of -180 paints as 180 does, and a
    // brightness of 100 paints everything white.
    const ColourAdjustment& adjustment() const { return adjustment_; }

private:
    // The style sheet and the palette with the current adjustment.
    QString styleSheet() const;
    QPalette palette() const;
    void apply() const;
    void keepExcludedPlain() const;

    QString carriedStyleSheet_;
    QPalette carriedPalette_;  // the carried colours over the untouched palette
    QPalette plainPalette_;    // what the application had
    QString plainStyleName_;
    QString plainStyleSheet_;
    ColourAdjustment adjustment_;
    bool attached_ = false;
    std::vector<QPointer<QWidget>> excluded_;
};

}  // namespace tavelund
