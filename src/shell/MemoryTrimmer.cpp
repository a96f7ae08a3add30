/*
 * Trims process memory on a repeating timer that needs a running event loop.
 */
#include "shell/MemoryTrimmer.h"

#include "shell/ProcessMemory.h"

namespace tavelund {

MemoryTrimmer::MemoryTrimmer() {
    connect(&timer_, &QTimer::timeout, this, &trimProcessMemory);
}

void MemoryTrimmer::start() {
    // A repeated call restarts the period.
    timer_.start(kPeriodMs);
}

}  // namespace tavelund
