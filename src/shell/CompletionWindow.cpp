/*
 * Shows an export's totals in a fixed-size window laid out by hand. The constructor decides first
 * which optional rows appear, takes the height from that, then places the controls downwards with
 * a running y, so the height and the rows must follow the same two flags. The callbacks and
 * findings are captured by the button handlers, which outlive the constructor's arguments. Both
 * windows here delete themselves on closing, so they have to be created with new.
 */
#include "shell/CompletionWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "shell/QtText.h"

namespace tavelund {
namespace {

// Returns the label so that a caller can still change it, as the findings row does with its width.
QLabel* line(QWidget* window, const char* name, const QString& text, int y, int height = 22) {
    auto* label = new QLabel(text, window);
    label->setObjectName(QString::fromUtf8(name));
    label->setGeometry(24, y, 190, height);
    return label;
}

QPushButton* button(QWidget* window, const char* name, const QString& caption, QRect where) {
    auto* button = new QPushButton(caption, window);
    button->setObjectName(QString::fromUtf8(name));
    button->setGeometry(where);
    return button;
}

// The check's findings, one a line, to read, select and copy; it goes with the window over it.
void showFindings(QWidget* owner, const std::vector<std::string>& findings) {
    // A parent together with Qt::Window gives a separate top-level window that is still destroyed
    // with its owner; closing it frees it earlier. Each press of the button builds a new one.
    auto* window = new QWidget(owner, Qt::Window);
    window->setObjectName(QStringLiteral("检查结果窗口"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("检查结果"));
    auto* text = new QPlainTextEdit(window);
    text->setObjectName(QStringLiteral("检查结果"));
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QStringList lines;
    for (const std::string& finding : findings) {
        lines.append(fromGbk(finding));
    }
    text->setPlainText(lines.join(QLatin1Char('\n')));
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(text);
    window->resize(560, 360);
    window->show();
}

}  // namespace

CompletionWindow::CompletionWindow(const JobTotals& totals, QWidget* parent,
                                   std::function<void(const std::filesystem::path& list)> retry,
                                   std::function<void()> openFolder)
    : QWidget(parent, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("复制完成！"));
    // An empty std::function tests false. Calling one would throw, so the button needs a callable
    // retry as well as a list.
    const bool offerRetry = !totals.retryList.empty() && retry;
    const bool tellFindings = totals.itemsWithFindings > 0;
    // 182 plain, 212 with findings, 216 with the retry button, 246 with both.
    const int height =
        kHeight + (offerRetry ? kRetryHeight : 0) + (tellFindings ? kFindingsHeight : 0);
    setFixedSize(kWidth, height);
    // A package that could not be written is no finished copy, whatever the counts say.
    line(this, "标签1",
         totals.package ? QStringLiteral("复制已经完成：") : QStringLiteral("数据包写入失败！"),
         14);
    // The totals of the package: a continued job counts the items it carried on from too, so
    // the whole is what succeeded and what failed, not the rows this job had to do.
    line(this, "标签2",
         QStringLiteral("下载总数： %1").arg(totals.successCount + totals.failureCount), 44);
    line(this, "标签3", QStringLiteral("成功下载： %1").arg(totals.successCount), 72);
    line(this, "标签4", QStringLiteral("下载失败： %1").arg(totals.failureCount), 100);
    line(this, "图片失败标签", QStringLiteral("图片失败： %1").arg(totals.picturesFailed), 124, 20);
    // Top of the next row. With both optional rows the findings stand at 148, the retry button at
    // 178 and the last buttons at 212; these end at 238, leaving 8 pixels below, the same margin
    // as without the rows.
    int y = 148;
    if (tellFindings) {
        // Narrowed from 190 to 120 so that it ends at 144, before the button that starts at 146.
        line(this, "检查问题标签",
             QStringLiteral("检查问题： %1 个宝贝").arg(totals.itemsWithFindings), y + 2, 20)
            ->setFixedWidth(120);
        // The findings are copied into the handler because `totals` is a reference that need not
        // live as long as the window.
        connect(button(this, "查看问题按钮", QStringLiteral("查看问题"), {146, y, 66, 24}),
                &QPushButton::clicked, this,
                [this, findings = totals.findings] { showFindings(this, findings); });
        y += kFindingsHeight;
    }
    if (offerRetry) {
        // close() hides the window and, through WA_DeleteOnClose, schedules its deletion for
        // later, so the captured retry and list are still valid for the call that follows.
        connect(button(this, "重试按钮", QStringLiteral("重新导出失败的宝贝"), {24, y, 188, 26}),
                &QPushButton::clicked, this,
                [this, retry = std::move(retry), list = totals.retryList] {
                    close();
                    retry(list);
                });
        y += kRetryHeight;
    }
    QPushButton* open =
        button(this, "打开文件夹按钮", QStringLiteral("打开数据包文件夹"), {24, y, 124, 26});
    // Has to be read before the connect below moves openFolder away, since a moved-from function
    // may test either way.
    open->setEnabled(static_cast<bool>(openFolder));
    connect(open, &QPushButton::clicked, this, [openFolder = std::move(openFolder)] {
        if (openFolder) {
            openFolder();
        }
    });
    QPushButton* closing = button(this, "关闭按钮", QStringLiteral("关闭"), {156, y, 56, 26});
    closing->setDefault(true);
    connect(closing, &QPushButton::clicked, this, &QWidget::close);

    // Without a parent the window is centred on the primary screen. Without a screen `available`
    // stays empty, and placeOver then leaves the position unclamped.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QRect owner = parent ? parent->window()->frameGeometry() : available;
    move(placeOver(owner, size(), available));
}

QPoint CompletionWindow::placeOver(const QRect& owner, QSize size, const QRect& available) {
    QPoint at(owner.x() + (owner.width() - size.width()) / 2,
              owner.y() + (owner.height() - size.height()) / 2);
    if (!available.isEmpty()) {
        // QRect::right() is the last pixel inside, hence the + 1: on a screen from 0 to 1919 a 236
        // wide window may start at 1684 at most. The inner max keeps the upper bound from falling
        // below the lower one, which std::clamp does not allow; a window wider than the screen
        // then starts at its left edge.
        at.setX(std::clamp(at.x(), available.left(),
                           std::max(available.left(), available.right() + 1 - size.width())));
        at.setY(std::clamp(at.y(), available.top(),
                           std::max(available.top(), available.bottom() + 1 - size.height())));
    }
    return at;
}

}  // namespace tavelund
