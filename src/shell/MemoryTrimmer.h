#pragma once
// Every three seconds, memory the process no longer uses goes back to the system. Runs from
// start() to the end of the program.

#include <QObject>
#include <QTimer>

namespace tavelund {

class MemoryTrimmer : public QObject {
    Q_OBJECT

public:
    static constexpr int kPeriodMs = 3000;

    MemoryTrimmer();
    void start();

    const QTimer& timer() const { return timer_; }

private:
    QTimer timer_;
};

}  // namespace tavelund
