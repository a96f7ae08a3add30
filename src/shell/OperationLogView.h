#pragma once
// The operation log "编辑框2": lines come from any thread into a queue, and a short timer on the
// GUI thread appends whatever has gathered in one piece, in call order, so a busy export
// repaints the box a few times a second rather than once per line.

#include <QPlainTextEdit>
#include <QTimer>

#include <mutex>
#include <string>

#include "core/OperationLog.h"

namespace tavelund {

class OperationLogView : public QPlainTextEdit, public OperationLog {
    Q_OBJECT

public:
    explicit OperationLogView(QWidget* parent = nullptr);

    // Thread-safe; the line shows at the next tick.
    void append(std::string line) override;

    // Appends the lines gathered so far now; the timer calls it too.
    void flush();

private:
    std::mutex mutex_;
    std::string pending_;  // GBK lines, each ending in CRLF
    QTimer timer_;
};

}  // namespace tavelund
