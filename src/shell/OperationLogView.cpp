#include "shell/OperationLogView.h"

#include <QScrollBar>
#include <QTextCursor>

#include "shell/QtText.h"
#include "text/GbkText.h"

namespace tavelund {
namespace {

constexpr int kFlushMilliseconds = 100;

}  // namespace

OperationLogView::OperationLogView(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(&timer_, &QTimer::timeout, this, &OperationLogView::flush);
    timer_.start(kFlushMilliseconds);
}

void OperationLogView::append(std::string line) {
    std::lock_guard lock(mutex_);
    pending_ += line;
}

void OperationLogView::flush() {
    std::string lines;
    {
        std::lock_guard lock(mutex_);
        lines.swap(pending_);
    }
    if (lines.empty()) {
        return;
    }
    // The lines carry CRLF; the box wants bare line feeds. Each append goes to the end, whatever
    // the user has selected, and the view follows it when it stood at the end.
    const QString text = fromGbk(replaceAll(lines, "\r\n", "\n"));
    QScrollBar* bar = verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    if (atEnd) {
        bar->setValue(bar->maximum());
    }
}

}  // namespace tavelund
