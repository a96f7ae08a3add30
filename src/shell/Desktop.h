#pragma once
// What the windows ask of the user and of the desktop: message boxes, file dialogs, opening an
// address, the exit question. The program shows real dialogs; tests answer through a stand-in.

#include <QString>
#include <QUrl>

#include <map>

#include "text/SystemTexts.h"

class QWidget;

namespace tavelund {

// A common file dialog as the window lays it out.
struct FileDialog {
    QString name;           // the dialog's control name, e.g. "通用对话框2"
    QString filter;         // "宝贝列表文件(*.txt)|*.txt": description, bar, patterns
    QString defaultSuffix;  // "txt": added to a chosen name that has no suffix
};

class Desktop {
public:
    virtual ~Desktop() = default;

    // A box with the message's text and title and one OK button; returns when it is closed.
    virtual void showMessage(QWidget* parent, const UserMessage& message) = 0;
    // The chosen path, or an empty text when the user cancels.
    virtual QString chooseFileToOpen(QWidget* parent, const FileDialog& dialog) = 0;
    // The dialog starts in the folder of `current` with its name filled in; an empty `current`
    // leaves the start to the dialog.
    virtual QString chooseFileToSave(QWidget* parent, const FileDialog& dialog,
                                     const QString& current) = 0;
    // Hands an address to the desktop's program for it; false when the desktop has none.
    virtual bool openUrl(const QUrl& url) = 0;
    // The exit window "退出程序？", modal: whether the user confirms leaving the program.
    virtual bool confirmExit(QWidget* parent) = 0;

    enum class Answer { Yes, No, Cancel };
    // A box with the question's text and title and the buttons "是", "否" and "取消"; closing it
    // cancels.
    virtual Answer ask(QWidget* parent, const UserMessage& question) = 0;
};

// The real dialogs and the desktop's openers. The file dialogs speak Chinese throughout (the
// type column too), show their columns whole, and each starts in the folder it was last used in
// during this run, or else in the user's documents folder.
class QtDesktop : public Desktop {
public:
    void showMessage(QWidget* parent, const UserMessage& message) override;
    QString chooseFileToOpen(QWidget* parent, const FileDialog& dialog) override;
    QString chooseFileToSave(QWidget* parent, const FileDialog& dialog,
                             const QString& current) override;
    bool openUrl(const QUrl& url) override;
    bool confirmExit(QWidget* parent) override;
    Answer ask(QWidget* parent, const UserMessage& question) override;

private:
    QString chooseFile(QWidget* parent, const FileDialog& dialog, bool forSaving,
                       const QString& current);

    std::map<QString, QString> lastFolders_;  // by the dialog's name
};

}  // namespace tavelund
