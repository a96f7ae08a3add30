#pragma once
// A page of a tab control whose controls are placed in the tab control's own coordinates, header
// included, as the window definitions give them: they stand on a canvas that keeps the tab
// control's origin wherever the page itself begins.

#include <QWidget>

namespace tavelund {

class TabControlPage : public QWidget {
public:
    explicit TabControlPage(QWidget* parent = nullptr);

    // The parent for the page's controls.
    QWidget* canvas() const { return canvas_; }

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followTabControl();

    QWidget* canvas_;
};

}  // namespace tavelund
