#pragma once
// The program's own look, carried inside it (resources/theme.qss and resources/palette.ini):
// a style sheet and a palette whose colours all follow one hue, saturation and brightness
// adjustment (ColourAdjustment.h). Attached, it dresses every window of the application; a
// widget that draws itself (the navigation bar) is excluded and keeps its own colours.

#include <QPalette>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

#include "shell/ColourAdjustment.h"

namespace tavelund {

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

    bool attached() const { return attached_; }
    const ColourAdjustment& adjustment() const { return adjustment_; }
    // The style sheet and the palette with the current adjustment.
    QString styleSheet() const;
    QPalette palette() const;

private:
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
