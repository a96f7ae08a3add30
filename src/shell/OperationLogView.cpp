#include "shell/OperationLogView.h"

#include <QScrollBar>
#include <QTextCursor>

#include "shell/LogQueue.h"
#include "shell/QtText.h"
#include "text/GbkText.h"

namespace tavelund {
namespace {

constexpr int kFlushMilliseconds = 100;

}  // namespace

OperationLogView::OperationLogView(LogQueue& queue, QWidget* parent)
    : QPlainTextEdit(parent), queue_(queue) {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Following is a state, not a look at the bar after each append: the bar's range grows
    // later than the text (a long line brings the horizontal bar, which takes a line's height),
    // and a view at its end must stay there through that too.
    QScrollBar* bar = verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this,
            [this, bar](int value) { following_ = value == bar->maximum(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (following_) {
            bar->setValue(maximum);
        }
    });
    connect(&timer_, &QTimer::timeout, this, &OperationLogView::flush);
    timer_.start(kFlushMilliseconds);
}

void OperationLogView::flush() {
    const std::string lines = queue_.takeAll();
    if (lines.empty()) {
        return;
    }
    // The lines carry CRLF; the box wants bare line feeds. Each append goes to the end, whatever
    // the user has selected, and the view follows it when it stood at the end.
    const QString text = fromGbk(replaceAll(lines, "\r\n", "\n"));
    const bool follow = following_;
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    if (follow) {
        following_ = true;
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    }
}

}  // namespace tavelund
