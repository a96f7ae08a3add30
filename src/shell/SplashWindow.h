#pragma once
// The window the start-up shows while it works: no title, 460 x 334, the splash picture
// (460 x 280 at 0, 0), the status label (70, 285, 320 x 16) and the progress bar (16, 304,
// 427 x 24, 0 to 100). What it shows is also given out as signals, in the order shown.

#include <QWidget>

class QLabel;
class QProgressBar;

namespace tavelund {

class SplashWindow : public QWidget {
    Q_OBJECT

public:
    explicit SplashWindow(QWidget* parent = nullptr);

    void showStatus(const QString& text);
    void showProgress(int value);

signals:
    void statusShown(const QString& text);
    void progressShown(int value);

private:
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
};

}  // namespace tavelund
