/*
 * Emits leftButtonPressed before QLineEdit handles the press and focusLost after it has handled
 * the loss of focus.
 */
#include "shell/AddressBox.h"

#include <QMouseEvent>

namespace tavelund {

void AddressBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit leftButtonPressed();
    }
    QLineEdit::mousePressEvent(event);
}

void AddressBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    emit focusLost();
}

}  // namespace tavelund
