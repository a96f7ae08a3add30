#pragma once
// Controls placed as the window definitions give them: by name and place in their parent.

#include <QFrame>
#include <QRect>
#include <QString>

namespace tavelund {

// Names the control (its objectName) and puts it at `where`.
template <typename Control>
Control* place(Control* control, const char* name, QRect where) {
    control->setObjectName(QString::fromUtf8(name));
    control->setGeometry(where);
    return control;
}

// A divider line ("画板3", "外形框1", ...).
inline QFrame* divider(QWidget* parent, const char* name, QRect where) {
    auto* line = place(new QFrame(parent), name, where);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace tavelund
