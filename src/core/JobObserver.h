#pragma once
// How an export job tells its front end what it is doing.

namespace tavelund {

// The enabled states of "生成数据包", "暂停" and "停止", and whether "暂停" reads "继续".
struct JobControls {
    bool startEnabled = true;
    bool pauseEnabled = false;
    bool stopEnabled = false;
    bool pauseShowsContinue = false;

    friend bool operator==(const JobControls&, const JobControls&) = default;
};

struct JobTotals {
    int rowCount = 0;
    int successCount = 0;
    int failureCount = 0;

    friend bool operator==(const JobTotals&, const JobTotals&) = default;
};

// Both calls may come from a worker thread; an implementation hands them to its own thread and
// returns without waiting for it.
class JobObserver {
public:
    virtual ~JobObserver() = default;
    virtual void jobControlsChanged(const JobControls& controls) = 0;
    // The job ended normally: the package file has been written (or its failure logged).
    virtual void jobCompleted(const JobTotals& totals) = 0;
};

}  // namespace tavelund
