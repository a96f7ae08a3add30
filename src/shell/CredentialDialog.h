#pragma once
// "应用凭据": where the user enters the AppKey/AppSecret pairs of their own open-platform
// application, kept in their credential file. A stored pair shows only as its masked key; a
// secret never shows once it is entered.

#include <QDialog>

#include <vector>

#include "api/CredentialList.h"
#include "api/CredentialStore.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace tavelund {

class Desktop;

class CredentialDialog : public QDialog {
    Q_OBJECT

public:
    // Starts from the stored pairs of `credentials`; "保存" writes the pairs to `store` and, once
    // written, makes them the stored part of `credentials` (a running job keeps its own copy).
    CredentialDialog(CredentialList& credentials, const CredentialStore& store, Desktop& desktop,
                     QWidget* parent = nullptr);

private:
    // "添加": the pair of the two boxes, their blanks around it dropped; the boxes emptied.
    void addPair();
    void removeSelected();
    // "保存": a pair left in the boxes is added first. A failed write is said and the dialog
    // stays open.
    void save();
    void showPairs();
    void enableAdd();

    CredentialList& credentials_;
    const CredentialStore& store_;
    Desktop& desktop_;
    std::vector<AppCredential> pairs_;

    QListWidget* list_ = nullptr;       // "凭据列表"
    QLineEdit* keyBox_ = nullptr;       // "AppKey框"
    QLineEdit* secretBox_ = nullptr;    // "AppSecret框"
    QPushButton* addButton_ = nullptr;  // "添加凭据"
};

}  // namespace tavelund
