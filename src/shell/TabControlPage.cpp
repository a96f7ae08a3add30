#include "shell/TabControlPage.h"

namespace tavelund {

TabControlPage::TabControlPage(QWidget* parent) : QWidget(parent), canvas_(new QWidget(this)) {}

void TabControlPage::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    followTabControl();
}

void TabControlPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    followTabControl();
}

void TabControlPage::followTabControl() {
    // The page sits inside the tab control's stack of pages; the canvas goes back to the tab
    // control's top left corner and spans all of it.
    QWidget* tabControl = parentWidget() ? parentWidget()->parentWidget() : nullptr;
    if (!tabControl) {
        return;
    }
    const QPoint origin = mapFrom(tabControl, QPoint(0, 0));
    canvas_->setGeometry(QRect(origin, tabControl->size()));
}

}  // namespace tavelund
