#include "shell/Desktop.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "shell/ExitWindow.h"
#include "shell/QtText.h"

namespace tavelund {
namespace {

QString chooseFile(QWidget* parent, const FileDialog& dialog, QFileDialog::AcceptMode mode,
                   const QString& current = {}) {
    QFileDialog chooser(parent);
    chooser.setObjectName(dialog.name);
    chooser.setAcceptMode(mode);
    chooser.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    // The window's filter reads "description|patterns"; the description already names the
    // patterns in brackets, which is the form Qt reads.
    chooser.setNameFilter(dialog.filter.section(QLatin1Char('|'), 0, 0));
    chooser.setDefaultSuffix(dialog.defaultSuffix);
    if (!current.isEmpty()) {
        const QFileInfo file(current);
        chooser.setDirectory(file.absolutePath());
        chooser.selectFile(file.fileName());
    }
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) {
        return {};
    }
    return chooser.selectedFiles().constFirst();
}

}  // namespace

void QtDesktop::showMessage(QWidget* parent, const UserMessage& message) {
    QMessageBox box(QMessageBox::NoIcon, fromGbk(message.title), fromGbk(message.text),
                    QMessageBox::Ok, parent);
    box.exec();
}

QString QtDesktop::chooseFileToOpen(QWidget* parent, const FileDialog& dialog) {
    return chooseFile(parent, dialog, QFileDialog::AcceptOpen);
}

QString QtDesktop::chooseFileToSave(QWidget* parent, const FileDialog& dialog,
                                    const QString& current) {
    return chooseFile(parent, dialog, QFileDialog::AcceptSave, current);
}

void QtDesktop::openUrl(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

bool QtDesktop::confirmExit(QWidget* parent) {
    ExitWindow window(parent);
    return window.exec() == QDialog::Accepted;
}

Desktop::Answer QtDesktop::ask(QWidget* parent, const UserMessage& question) {
    QMessageBox box(QMessageBox::Question, fromGbk(question.title), fromGbk(question.text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            return Answer::Cancel;
    }
}

}  // namespace tavelund
