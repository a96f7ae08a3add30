#pragma once
// Controls placed as the window definitions give them: by name and place in their parent.

#include <QFrame>
#include <QLineEdit>
#include <QRect>
#include <QString>
#include <QValidator>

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

// Drops the line breaks that a paste or a drop brings into a single-line edit before the edit
// takes the text, so no reader of the edit ever sees them (a break in a setting would end its
// line in the settings file).
class SingleLineValidator final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override {
        for (qsizetype i = input.size() - 1; i >= 0; --i) {
            if (isLineBreak(input[i])) {
                input.remove(i, 1);
                if (i < position) {
                    --position;
                }
            }
        }
        return Acceptable;
    }

private:
    static bool isLineBreak(QChar c) {
        return c == u'\r' || c == u'\n' || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    }
};

// Makes `edit` drop line breaks.
template <typename Edit>
Edit* singleLine(Edit* edit) {
    edit->setValidator(new SingleLineValidator(edit));
    return edit;
}

}  // namespace tavelund
