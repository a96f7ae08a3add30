#include "shell/ExportButtons.h"

#include <QMetaObject>
#include <QPushButton>

#include "shell/CompletionWindow.h"

namespace tavelund {

ExportButtons::ExportButtons(QPushButton* start, QPushButton* pause, QPushButton* stop,
                             QWidget* window,
                             std::function<void(const std::filesystem::path& list)> retry,
                             std::function<void()> openFolder)
    : QObject(window),
      start_(start),
      pause_(pause),
      stop_(stop),
      window_(window),
      retry_(std::move(retry)),
      openFolder_(std::move(openFolder)) {
    showControls(JobControls{});
}

void ExportButtons::jobControlsChanged(const JobControls& controls) {
    // Called on the GUI thread (start, pause, stop) or on the last worker's thread (the end of
    // the job); queued either way, so the buttons take the states in the order they were given.
    QMetaObject::invokeMethod(
        this, [this, controls] { showControls(controls); }, Qt::QueuedConnection);
}

void ExportButtons::jobCompleted(const JobTotals& totals) {
    // This runs on the last worker's thread; hand it to the GUI thread.
    QMetaObject::invokeMethod(
        this, [this, totals] { showCompletion(totals); }, Qt::QueuedConnection);
}

void ExportButtons::itemFinished(int, int) {
    // This runs on a worker's thread; hand it to the GUI thread.
    QMetaObject::invokeMethod(
        this, [this] { emit itemDone(); }, Qt::QueuedConnection);
}

void ExportButtons::showControls(const JobControls& controls) {
    start_->setEnabled(controls.startEnabled);
    pause_->setEnabled(controls.pauseEnabled);
    stop_->setEnabled(controls.stopEnabled);
    pause_->setText(controls.pauseShowsContinue ? QStringLiteral("继续") : QStringLiteral("暂停"));
    emit pausedChanged(controls.pauseShowsContinue);
}

void ExportButtons::showCompletion(const JobTotals& totals) {
    (new CompletionWindow(totals, window_, retry_, openFolder_))->show();
    emit completed();
}

}  // namespace tavelund
