#pragma once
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

#include <QColor>

namespace tavelund {

struct ColourAdjustment {
    int hue = 0;
    int saturation = 0;
    int brightness = 0;

    friend bool operator==(const ColourAdjustment&, const ColourAdjustment&) = default;
};

QColor adjustColour(const QColor& colour, const ColourAdjustment& adjustment);

}  // namespace tavelund
