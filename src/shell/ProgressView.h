#pragma once
// How far an export (items) or a crawl (result pages) has come, beside the operation log and
// read at a glance: a bar with the units done of the total, then the rate and the time left.
// Hidden until the first export or crawl.

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QProgressBar;

namespace tavelund {

class ProgressView : public QWidget {
    Q_OBJECT

public:
    enum class Unit { Items, Pages };

    explicit ProgressView(QWidget* parent = nullptr);

    // A new run of `total` units, none done; its clock starts now.
    void begin(Unit unit, int total);
    // One more unit done.
    void advance();
    // `done` units done.
    void showDone(int done);
    // The run stopped before its end: the label says "已停止" and the clock stops.
    void showStopped();
    // While paused the label says "已暂停"; the rate comes back when it continues.
    void showPaused(bool paused);

    Unit unit() const { return unit_; }

    // What the label beside the bar says after `seconds` with `done` of `total` done: the rate
    // and the time left, or the time it took once all are done.
    static QString rateText(Unit unit, int done, int total, double seconds);

private:
    void refresh();

    QProgressBar* bar_;  // "进度条"
    QLabel* rate_;       // "进度说明"
    Unit unit_ = Unit::Items;
    QElapsedTimer clock_;
    // The run's time once it ended (all done, or stopped); the clock counts no further.
    std::optional<double> endSeconds_;
    bool stopped_ = false;
    bool paused_ = false;
};

}  // namespace tavelund
