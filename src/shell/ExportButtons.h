#pragma once
// The export buttons "生成数据包", "暂停" and "停止" as the running job sets them, and the
// completion window at the job's end. The job reports from whichever thread it is on; this front
// end hands every report to the GUI thread and returns at once.

#include <QObject>

#include <filesystem>
#include <functional>

#include "core/FrontEnd.h"

class QPushButton;
class QWidget;

namespace tavelund {

class ExportButtons : public QObject, public JobObserver {
    Q_OBJECT

public:
    // `window` is the parent of the completion window; `retry` exports the rows of a list of
    // failed items into the same package, when the completion window offers it; `openFolder`
    // shows the package folder.
    ExportButtons(QPushButton* start, QPushButton* pause, QPushButton* stop, QWidget* window,
                  std::function<void(const std::filesystem::path& list)> retry,
                  std::function<void()> openFolder);

    void jobControlsChanged(const JobControls& controls) override;
    void jobCompleted(const JobTotals& totals) override;
    void itemFinished(int itemNumber, int rowCount) override;

signals:
    // On the GUI thread, once per item a worker is done with.
    void itemDone();
    // On the GUI thread, as the buttons take the job's states: whether the job is paused.
    void pausedChanged(bool paused);
    // On the GUI thread, as the completion window opens: the package holds the list.
    void completed();

private:
    void showControls(const JobControls& controls);
    void showCompletion(const JobTotals& totals);

    QPushButton* start_;
    QPushButton* pause_;
    QPushButton* stop_;
    QWidget* window_;
    std::function<void(const std::filesystem::path& list)> retry_;
    std::function<void()> openFolder_;
};

}  // namespace tavelund
