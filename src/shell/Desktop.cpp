#include "shell/Desktop.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "shell/QtText.h"

namespace tavelund {
namespace {

QString chooseFile(QWidget* parent, const FileDialog& dialog, QFileDialog::AcceptMode mode) {
    QFileDialog chooser(parent);
    chooser.setObjectName(dialog.name);
    chooser.setAcceptMode(mode);
    chooser.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    // The window's filter reads "description|patterns"; the description already names the
    // patterns in brackets, which is the form Qt reads.
    chooser.setNameFilter(dialog.filter.section(QLatin1Char('|'), 0, 0));
    chooser.setDefaultSuffix(dialog.defaultSuffix);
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

QString QtDesktop::chooseFileToSave(QWidget* parent, const FileDialog& dialog) {
    return chooseFile(parent, dialog, QFileDialog::AcceptSave);
}

void QtDesktop::openUrl(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

bool QtDesktop::confirmExit(QWidget* parent) {
    // A plain question until the program has its own exit window.
    QMessageBox box(QMessageBox::Question, QStringLiteral("退出程序？"),
                    QStringLiteral("你是否确定退出程序！"), QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QStringLiteral("确 定"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("取 消"), QMessageBox::RejectRole);
    box.exec();
    return box.clickedButton() == yes;
}

}  // namespace tavelund
