/*
 * Implements the desktop services with Qt: file choosers, messages, questions and opening a URL.
 * Both file choosers run through chooseFile, which shares one memory of last used folders, keyed
 * by the dialog's name. Message texts arrive in GBK and are converted as the box is built. The
 * dialogs run with exec(), so a call returns once the user has answered, while other events are
 * still handled in the meantime.
 */
#include "shell/Desktop.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QTreeView>

#include <filesystem>

#include "settings/UserFolders.h"

#include "shell/ExitWindow.h"
#include "shell/QtText.h"

namespace tavelund {
namespace {

// The type column in Chinese: Qt's own names ("Folder", "csv File") have no translation.
class ChineseFileTypes : public QFileIconProvider {
public:
    // Folders are tested first because a folder name can hold a dot too. The suffix is what
    // follows the last dot: "list.csv" gives "CSV 文件", "a.tar.gz" gives "GZ 文件".
    QString type(const QFileInfo& info) const override {
        if (info.isDir()) {
            return QStringLiteral("文件夹");
        }
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("文件")
                                : QStringLiteral("%1 文件").arg(suffix.toUpper());
    }
};

// Qt's dialog (not the platform's) with its texts in Chinese and its columns wide enough for
// what they show: the name, a size, a type, a date with its time.
void speakChinese(QFileDialog& chooser) {
    // The dialog does not take ownership of its icon provider, so this one is static and outlives
    // each chooser.
    static ChineseFileTypes types;
    // Comes before the tree view is looked up below, as that view belongs to Qt's own dialog and a
    // native one has none.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setIconProvider(&types);
    chooser.setLabelText(QFileDialog::LookIn, QStringLiteral("查找范围："));
    chooser.setLabelText(QFileDialog::FileName, QStringLiteral("文件名："));
    chooser.setLabelText(QFileDialog::FileType, QStringLiteral("文件类型："));
    // Depends on the accept mode, which chooseFile therefore sets before it calls speakChinese.
    chooser.setLabelText(QFileDialog::Accept, chooser.acceptMode() == QFileDialog::AcceptOpen
                                                  ? QStringLiteral("打开")
                                                  : QStringLiteral("保存"));
    chooser.setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
    chooser.resize(760, 460);
    // The view is found by the object name it has inside Qt's dialog. If there is none of that
    // name, the widths are left alone and the chooser still works.
    if (auto* details = chooser.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setMinimumSectionSize(90);
        header->resizeSection(0, 300);
        header->resizeSection(1, 100);
        header->resizeSection(2, 100);
        header->resizeSection(3, 170);
    }
    chooser.setViewMode(QFileDialog::Detail);
}

}  // namespace

QString QtDesktop::chooseFile(QWidget* parent, const FileDialog& dialog, bool forSaving,
                              const QString& current) {
    QFileDialog chooser(parent);
    chooser.setObjectName(dialog.name);
    chooser.setAcceptMode(forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    chooser.setFileMode(forSaving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    speakChinese(chooser);
    // The window's filter reads "description|patterns"; the description already names the
    // patterns in brackets, which is the form Qt reads.
    chooser.setNameFilter(dialog.filter.section(QLatin1Char('|'), 0, 0));
    // Qt appends this to a typed name that has no suffix.
    chooser.setDefaultSuffix(dialog.defaultSuffix);
    // The starting folder comes from the current path if there is one, else from the last choice
    // made under this dialog's name, else from the documents folder if it exists. If none applies,
    // Qt's own default stays. The directory is set before the file because selectFile gets a bare
    // name, which is taken relative to it.
    if (!current.isEmpty()) {
        const QFileInfo file(current);
        chooser.setDirectory(file.absolutePath());
        chooser.selectFile(file.fileName());
    } else if (const auto last = lastFolders_.find(dialog.name); last != lastFolders_.end()) {
        chooser.setDirectory(last->second);
    } else if (const std::filesystem::path documents = userFolders().documents;
               !documents.empty() && std::filesystem::is_directory(documents)) {
        chooser.setDirectory(fromLocalPath(documents));
    }
    // An empty string tells the caller that nothing was chosen. Returning here also leaves the
    // remembered folder unchanged.
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) {
        return {};
    }
    const QString chosen = chooser.selectedFiles().constFirst();
    // Stored under the dialog's name, so opening and saving share the entry when they use the same
    // name. It is used the next time no current path is given.
    lastFolders_[dialog.name] = QFileInfo(chosen).absolutePath();
    return chosen;
}

void QtDesktop::showMessage(QWidget* parent, const UserMessage& message) {
    QMessageBox box(QMessageBox::NoIcon, fromGbk(message.title), fromGbk(message.text),
                    QMessageBox::Ok, parent);
    box.exec();
}

QString QtDesktop::chooseFileToOpen(QWidget* parent, const FileDialog& dialog) {
    return chooseFile(parent, dialog, false, {});
}

QString QtDesktop::chooseFileToSave(QWidget* parent, const FileDialog& dialog,
                                    const QString& current) {
    return chooseFile(parent, dialog, true, current);
}

bool QtDesktop::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

bool QtDesktop::confirmExit(QWidget* parent) {
    ExitWindow window(parent);
    // Any result other than Accepted counts as a no.
    return window.exec() == QDialog::Accepted;
}

Desktop::Answer QtDesktop::ask(QWidget* parent, const UserMessage& question) {
    QMessageBox box(QMessageBox::Question, fromGbk(question.title), fromGbk(question.text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    // Escape and the title bar's close button answer Cancel, so dismissing the question is never
    // taken for a No.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        // Takes in Cancel and any other result, so an unexpected one does not pass for a decision.
        default:
            return Answer::Cancel;
    }
}

}  // namespace tavelund
