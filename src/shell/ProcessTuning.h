#pragma once
// What the program does to its own process: memory it no longer uses goes back to the system
// every three seconds (where the platform has a call for it), and the process is bound to one
// processor.

#include <QObject>
#include <QTimer>

namespace tavelund {

// Every three seconds, memory the process no longer uses goes back to the system. Runs from
// start() to the end of the program.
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

// Gives memory the process holds but does not use back to the system, where the platform has a
// call for it; elsewhere it does nothing.
void trimProcessMemory();

// Binds the process to one processor: the first of those it may run on. Where the platform has
// no such call, nothing changes. Returns whether the process is bound.
bool bindToFirstProcessor();

}  // namespace tavelund
