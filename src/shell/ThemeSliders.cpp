/*
 * Turns the release of the left mouse button on one of three sliders into a new colour adjustment
 * of the theme. The constructor makes this object the event filter of each slider. The filter lets
 * the slider finish the release, then stores that slider's value and hands all three stored values
 * to the theme. A move by keyboard or wheel stores nothing by itself; a later left release on the
 * same slider picks the position up.
 */
#include "shell/ThemeSliders.h"

#include <QMouseEvent>
#include <QSlider>

#include "shell/Controls.h"
#include "shell/Theme.h"

namespace tavelund {
namespace {

struct SliderLayout {
    const char* name;
    QRect place;
    int maximum;  // from 1: the middle position gives 0
};

constexpr int kHueMiddle = 181;
constexpr int kPercentMiddle = 101;

const SliderLayout kLayouts[3] = {
    {"滑块条1", {760, 88, 125, 20}, 2 * kHueMiddle - 1},
    {"滑块条2", {760, 113, 125, 20}, 2 * kPercentMiddle - 1},
    {"滑块条3", {760, 137, 125, 20}, 2 * kPercentMiddle - 1},
};

}  // namespace

ThemeSliders::ThemeSliders(QWidget& window, Theme& theme) : QObject(&window), theme_(theme) {
    for (size_t i = 0; i < sliders_.size(); ++i) {
        const SliderLayout& layout = kLayouts[i];
        auto* slider = place(new QSlider(Qt::Horizontal, &window), layout.name, layout.place);
        slider->setRange(1, layout.maximum);
        // The middle of 1 to 2m - 1 is m: (361 + 1) / 2 = 181 stands for hue 0, (201 + 1) / 2 =
        // 101 for 0 percent.
        slider->setValue((layout.maximum + 1) / 2);
        slider->installEventFilter(this);
        sliders_[i] = slider;
    }
}

bool ThemeSliders::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The slider takes the release first, so its position is the one it ends at.
        watched->event(event);
        released(*static_cast<QSlider*>(watched));
        // True ends the delivery here: the slider has had this release already and would otherwise
        // handle it twice.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ThemeSliders::released(const QSlider& slider) {
    if (&slider == sliders_[0]) {
        stored_.hue = slider.value() - kHueMiddle;
    } else if (&slider == sliders_[1]) {
        stored_.saturation = slider.value() - kPercentMiddle;
    } else {
        stored_.brightness = slider.value() - kPercentMiddle;
    }
    theme_.adjust(stored_);
}

}  // namespace tavelund
