#pragma once
// "复制完成！": the small window that reports an export's totals at the bottom right of the
// screen. Not modal; it closes itself away when the user closes it.

#include <QWidget>

#include <filesystem>
#include <functional>

#include "core/FrontEnd.h"

namespace tavelund {

class CompletionWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 212;
    static constexpr int kHeight = 148;
    static constexpr int kRetryHeight = 34;  // added below the totals for the retry button

    // With failed items listed for a retry and `retry` given, the button "重新导出失败的宝贝"
    // below the totals calls it with the list and closes the window.
    explicit CompletionWindow(const JobTotals& totals, QWidget* parent = nullptr,
                              std::function<void(const std::filesystem::path& list)> retry = {});

    // left = screen width - window width - 10, top = screen height - window height - 30
    static QPoint placeOn(const QRect& screen, int height = kHeight);
};

}  // namespace tavelund
