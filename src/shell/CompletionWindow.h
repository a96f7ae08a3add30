#pragma once
// "复制完成！": the small window that reports an export's totals over the main window. Not modal;
// it closes itself away when the user closes it.

#include <QWidget>

#include <filesystem>
#include <functional>

#include "core/FrontEnd.h"

namespace tavelund {

class CompletionWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 236;
    static constexpr int kHeight = 182;         // the totals and the buttons below them
    static constexpr int kRetryHeight = 34;     // added below the totals for the retry button
    static constexpr int kFindingsHeight = 30;  // added for the check's findings, when any

    // When the check of the package found problems, a line says with how many items and the
    // button "查看问题" opens the findings in a window of their own ("检查结果", a read-only text
    // the seller can select and copy). With failed items listed for a retry and `retry` given,
    // the button "重新导出失败的宝贝" below the totals calls it with the list and closes the
    // window. "打开数据包文件夹" calls
    // `openFolder`; "关闭" closes the window.
    explicit CompletionWindow(const JobTotals& totals, QWidget* parent = nullptr,
                              std::function<void(const std::filesystem::path& list)> retry = {},
                              std::function<void()> openFolder = {});

    // Centred over `owner` (the main window's frame), where the seller is looking; the window
    // stays on the screen `available`.
    static QPoint placeOver(const QRect& owner, QSize size, const QRect& available);
};

}  // namespace tavelund
