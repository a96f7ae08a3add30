/*
 * Places the splash controls at fixed positions in a frameless window. A status or progress call
 * changes its control first and then emits the signal, so a directly connected receiver finds the
 * new state in place.
 */
#include "shell/SplashWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

#include "shell/Controls.h"
#include "shell/Pictures.h"

namespace tavelund {

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("splash"));
    setFixedSize(460, 334);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Needs the fixed size set above. On a free area of 1920 x 1040 at the origin, the centres
        // (959, 519) and (229, 166) put the corner at (730, 353).
        move(screen->availableGeometry().center() - rect().center());
    }

    auto* picture = place(new QLabel(this), "splashPicture", {0, 0, 460, 280});
    picture->setPixmap(QPixmap(QString::fromUtf8(pictures::kSplash)));
    status_ = place(new QLabel(this), "splashStatus", {70, 285, 320, 16});
    status_->setAlignment(Qt::AlignCenter);
    progress_ = place(new QProgressBar(this), "splashProgress", {16, 304, 427, 24});
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setTextVisible(false);
}

void SplashWindow::showStatus(const QString& text) {
    status_->setText(text);
    emit statusShown(text);
}

void SplashWindow::showProgress(int value) {
    progress_->setValue(value);
    // Carries the value as passed, even one outside 0 to 100 that the bar ignores.
    emit progressShown(value);
}

}  // namespace tavelund
