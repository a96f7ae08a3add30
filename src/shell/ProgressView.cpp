/*
 * Turns a count of finished units into a bar position and a label text. begin() restarts the clock
 * and clears the end time and both flags; the other calls change the bar or one flag. They all end
 * in refresh(), which fixes the run time at the end and chooses the label. No timer is involved,
 * so the label changes with these calls and stands still between them.
 */
#include "shell/ProgressView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include <cmath>

namespace tavelund {
namespace {

// "0:42", "12:05", "1:02:03"
QString durationText(double seconds) {
    const long long whole = std::llround(seconds);
    // Division and remainder run from left to right: 3723 seconds give 1 hour, 62 % 60 = 2 minutes
    // and 3 seconds, shown as "1:02:03".
    const long long hours = whole / 3600, minutes = whole / 60 % 60, rest = whole % 60;
    const QLatin1Char zero('0');
    if (hours > 0) {
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, zero)
            .arg(rest, 2, 10, zero);
    }
    return QStringLiteral("%1:%2").arg(minutes).arg(rest, 2, 10, zero);
}

}  // namespace

ProgressView::ProgressView(QWidget* parent) : QWidget(parent) {
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("进度条"));
    bar_->setFixedWidth(190);
    bar_->setAlignment(Qt::AlignCenter);
    rate_ = new QLabel(this);
    rate_->setObjectName(QStringLiteral("进度说明"));
    rate_->setFixedWidth(190);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 1, 4, 1);
    row->setSpacing(8);
    row->addWidget(bar_);
    row->addWidget(rate_);
    hide();
}

void ProgressView::begin(Unit unit, int total) {
    unit_ = unit;
    bar_->setFormat(unit == Unit::Items ? QStringLiteral("%v/%m 个宝贝")
                                        : QStringLiteral("第 %v/%m 页"));
    bar_->setRange(0, total);
    bar_->setValue(0);
    clock_.start();
    endSeconds_.reset();
    stopped_ = false;
    paused_ = false;
    refresh();
    show();
}

void ProgressView::advance() {
    showDone(bar_->value() + 1);
}

void ProgressView::showDone(int done) {
    // QProgressBar ignores a value above its maximum, so without the limit a count that is too
    // high would leave the bar where it was and the run would not count as complete.
    bar_->setValue(std::min(done, bar_->maximum()));
    refresh();
}

void ProgressView::showStopped() {
    stopped_ = true;
    refresh();
}

void ProgressView::showPaused(bool paused) {
    paused_ = paused;
    refresh();
}

void ProgressView::refresh() {
    // The first refresh that finds the run stopped or full stores the time, and later ones keep
    // it, so the time shown for a finished run does not grow. With a total of 0 this happens in
    // begin() already.
    if (!endSeconds_ && (stopped_ || bar_->value() >= bar_->maximum())) {
        endSeconds_ = static_cast<double>(clock_.elapsed()) / 1000;
    }
    if (stopped_) {
        rate_->setText(QStringLiteral("已停止"));
    } else if (paused_ && !endSeconds_) {
        rate_->setText(QStringLiteral("已暂停"));
    } else {
        rate_->setText(
            rateText(unit_, bar_->value(), bar_->maximum(),
                     endSeconds_.value_or(static_cast<double>(clock_.elapsed()) / 1000)));
    }
}

QString ProgressView::rateText(Unit unit, int done, int total, double seconds) {
    if (done >= total) {
        return QStringLiteral("完成，用时 %1").arg(durationText(seconds));
    }
    // Both values are divided by below: zero seconds would break the rate, and zero units would
    // give a rate of 0 to divide the rest by.
    if (done <= 0 || seconds <= 0) {
        return QStringLiteral("正在计算剩余时间");
    }
    // The average over the whole run so far: 30 of 120 units in 60 seconds is 0.5 per second, so
    // the other 90 need 180 seconds, shown as "3:00".
    const double rate = done / seconds;
    return QStringLiteral("%1 %2/秒，剩余 %3")
        .arg(rate, 0, 'f', 1)
        .arg(unit == Unit::Items ? QStringLiteral("个") : QStringLiteral("页"))
        .arg(durationText((total - done) / rate));
}

}  // namespace tavelund
