#pragma once
// The operation log "编辑框2": a short timer on the GUI thread takes whatever lines have gathered
// in the log queue and appends them in one piece, so a busy export repaints the box a few times
// a second rather than once per line. The view follows the new lines whenever it stands at its
// end.

#include <QPlainTextEdit>
#include <QTimer>

namespace tavelund {

class LogQueue;

class OperationLogView : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit OperationLogView(LogQueue& queue, QWidget* parent = nullptr);

    // Appends the lines gathered so far now; the timer calls it too.
    void flush();

private:
    LogQueue& queue_;
    QTimer timer_;
    bool following_ = true;  // the view stands at its end and keeps there as lines come
};

}  // namespace tavelund
