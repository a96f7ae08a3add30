#pragma once
// Controls placed as the window definitions give them: by name and place in their parent.

#include <QFrame>
#include <QLineEdit>
#include <QRect>
#include <QString>
#include <QValidator>

#include <algorithm>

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

// Joins the lines that a paste or a drop brings into a single-line edit before the edit takes
// the text, so no reader of the edit ever sees a line break (one in a setting would end its line
// in the settings file): the breaks between two lines become one space, as the lines were words
// of one text; those before the first line and after the last go.
class SingleLineValidator final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override {
        for (qsizetype i = input.size() - 1; i >= 0; --i) {
            if (!isLineBreak(input[i])) {
                continue;
            }
            qsizetype start = i;
            while (start > 0 && isLineBreak(input[start - 1])) {
                --start;
            }
            const bool between = start > 0 && i + 1 < input.size();
            const QString joint = between ? QStringLiteral(" ") : QString();
            input.replace(start, i + 1 - start, joint);
            if (position > start) {
                position = static_cast<int>(
                    std::max(start + joint.size(), position - (i + 1 - start) + joint.size()));
            }
            i = start;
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
