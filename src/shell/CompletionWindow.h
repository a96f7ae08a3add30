#pragma once
// "复制完成！": the small window that reports an export's totals at the bottom right of the
// screen. Not modal; it closes itself away when the user closes it.

#include <QWidget>

#include "core/FrontEnd.h"

namespace tavelund {

class CompletionWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 212;
    static constexpr int kHeight = 148;

    explicit CompletionWindow(const JobTotals& totals, QWidget* parent = nullptr);

    // left = screen width - window width - 10, top = screen height - window height - 30
    static QPoint placeOn(const QRect& screen);
};

}  // namespace tavelund
