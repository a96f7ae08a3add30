#pragma once
// The sliders "滑块条1" (hue), "滑块条2" (saturation) and "滑块条3" (brightness), right of the
// window's visible width. Releasing the left mouse button on one stores its value (hue =
// position - 181, saturation and brightness = position - 101) and adjusts the theme by all three
// stored values. The stored values start at 0, whatever adjustment the start-up gave the theme.

#include <QObject>

#include <array>

#include "shell/Theme.h"

class QSlider;
class QWidget;

namespace tavelund {

class Theme;

class ThemeSliders : public QObject {
    Q_OBJECT

public:
    ThemeSliders(QWidget& window, Theme& theme);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void released(const QSlider& slider);

    Theme& theme_;
    std::array<QSlider*, 3> sliders_{};
    ColourAdjustment stored_;
};

}  // namespace tavelund
