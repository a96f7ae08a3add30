#pragma once
// The address box "编辑框1": an edit box that reports a press of the left mouse button and the
// loss of the focus, where the placeholder rules of the collection modes apply.

#include <QLineEdit>

namespace tavelund {

class AddressBox : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

signals:
    // Before the press moves the cursor.
    void leftButtonPressed();
    void focusLost();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace tavelund
