#pragma once
// Which button of a navigation bar shows which look, read from what the bar draws: the inner
// outline of a button's left edge is white at alpha 80 on the selected button and at alpha 170
// on the hot one (under the pointer); a plain button has none.

#include <QColor>
#include <QImage>
#include <QRect>

#include "shell/NavigationBar.h"

namespace tavelund::testing {

// `over` with this alpha laid on `under`.
inline QColor blend(const QColor& under, const QColor& over, int alpha) {
    auto channel = [alpha](int below, int above) {
        return qRound(below + (above - below) * alpha / 255.0);
    };
    return QColor(channel(under.red(), over.red()), channel(under.green(), over.green()),
                  channel(under.blue(), over.blue()));
}

// Equal but for the antialiasing's rounding.
inline bool nearColour(const QColor& actual, const QColor& expected) {
    return qAbs(actual.red() - expected.red()) <= 3 &&
           qAbs(actual.green() - expected.green()) <= 3 &&
           qAbs(actual.blue() - expected.blue()) <= 3;
}

// The button whose inner outline is white at `alpha` over the background: 0 for none, -1 when
// several show it.
inline int buttonWithOutline(NavigationBar& bar, int alpha) {
    const QImage drawing = bar.grab().toImage();
    int found = 0;
    for (int number = 1; number <= bar.buttonCount(); ++number) {
        const QRect button = bar.buttonRect(number);
        const QColor background = drawing.pixelColor(button.left() - 2, 40);  // the gap before it
        if (nearColour(drawing.pixelColor(button.left() + 1, 40),
                       blend(background, Qt::white, alpha))) {
            found = found == 0 ? number : -1;
        }
    }
    return found;
}

inline int selectedButton(NavigationBar& bar) {
    return buttonWithOutline(bar, 80);
}

// The selected button keeps its own look under the pointer.
inline int hotButton(NavigationBar& bar) {
    return buttonWithOutline(bar, 170);
}

}  // namespace tavelund::testing
