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
