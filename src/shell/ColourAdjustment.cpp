/*
 * Carries a colour into HSL, changes hue, saturation and lightness there as fractions of one, and
 * converts the result back to RGB.
 */
#include "shell/ColourAdjustment.h"

#include <algorithm>
#include <cmath>

namespace tavelund {

QColor adjustColour(const QColor& colour, const ColourAdjustment& adjustment) {
    float hue = 0, saturation = 0, lightness = 0, alpha = 0;
    colour.toHsl().getHslF(&hue, &saturation, &lightness, &alpha);

    if (hue >= 0) {  // negative: a grey, which has no hue to turn
        hue = std::fmod(hue + static_cast<float>(adjustment.hue) / 360.0f, 1.0f);
        // fmod keeps the sign of its input: hue 0.1 turned by -90 degrees gives -0.15, which
        // becomes 0.85.
        if (hue < 0) {
            hue += 1.0f;
        }
    }
    const float saturationScale = std::max(0.0f, 1.0f + adjustment.saturation / 100.0f);
    saturation = std::min(1.0f, saturation * saturationScale);
    const float brightness = std::clamp(adjustment.brightness / 100.0f, -1.0f, 1.0f);
    // Lightness 0.4 becomes 0.7 at brightness 50 and 0.2 at -50.
    lightness += brightness >= 0 ? (1.0f - lightness) * brightness : lightness * brightness;

    return QColor::fromHslF(hue, saturation, lightness, alpha).toRgb();
}

}  // namespace tavelund
