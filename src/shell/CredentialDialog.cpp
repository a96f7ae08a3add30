/*
 * Edits a working copy of the stored credential pairs. Adding and removing change that copy and
 * redraw the list from it, while the store and the shared credential list stay as they are until
 * save() has written the copy. Cancelling therefore drops the changes by closing the dialog. The
 * enabled state of the add button doubles as the test of whether the two boxes hold a usable pair.
 */
#include "shell/CredentialDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "shell/Controls.h"
#include "shell/Desktop.h"
#include "shell/QtText.h"
#include "text/Encoding.h"
#include "text/SystemTexts.h"

namespace tavelund {

CredentialDialog::CredentialDialog(CredentialList& credentials, const CredentialStore& store,
                                   Desktop& desktop, QWidget* parent)
    : QDialog(parent),
      credentials_(credentials),
      store_(store),
      desktop_(desktop),
      pairs_(credentials.stored()) {
    setObjectName(QStringLiteral("应用凭据"));
    setWindowTitle(QStringLiteral("应用凭据"));
    setFixedSize(420, 300);
    setModal(true);

    auto* note = place(new QLabel(QStringLiteral("淘宝开放平台应用的 AppKey 和 AppSecret，"
                                                 "可以输入多组，导出时轮流使用。"
                                                 "保存后 AppSecret 不再显示。"),
                                  this),
                       "凭据说明", {12, 8, 396, 42});
    note->setWordWrap(true);
    list_ = place(new QListWidget(this), "凭据列表", {12, 56, 300, 110});
    auto* remove =
        place(new QPushButton(QStringLiteral("删除"), this), "删除凭据", {320, 56, 88, 26});

    place(new QLabel(QStringLiteral("AppKey："), this), "AppKey标签", {12, 178, 80, 24});
    keyBox_ = singleLine(place(new QLineEdit(this), "AppKey框", {92, 178, 220, 24}));
    place(new QLabel(QStringLiteral("AppSecret："), this), "AppSecret标签", {12, 208, 80, 24});
    secretBox_ = singleLine(place(new QLineEdit(this), "AppSecret框", {92, 208, 220, 24}));
    secretBox_->setEchoMode(QLineEdit::Password);
    addButton_ =
        place(new QPushButton(QStringLiteral("添加"), this), "添加凭据", {320, 192, 88, 26});

    auto* saveButton =
        place(new QPushButton(QStringLiteral("保存"), this), "保存凭据", {232, 258, 80, 28});
    auto* cancel =
        place(new QPushButton(QStringLiteral("取消"), this), "取消凭据", {320, 258, 88, 28});
    saveButton->setDefault(true);

    connect(addButton_, &QPushButton::clicked, this, &CredentialDialog::addPair);
    connect(remove, &QPushButton::clicked, this, &CredentialDialog::removeSelected);
    connect(saveButton, &QPushButton::clicked, this, &CredentialDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(keyBox_, &QLineEdit::textChanged, this, &CredentialDialog::enableAdd);
    connect(secretBox_, &QLineEdit::textChanged, this, &CredentialDialog::enableAdd);
    showPairs();
    // No textChanged has arrived yet, so this call gives the add button its first state: disabled,
    // as both boxes are empty.
    enableAdd();
}

void CredentialDialog::enableAdd() {
    addButton_->setEnabled(!keyBox_->text().trimmed().isEmpty() &&
                           !secretBox_->text().trimmed().isEmpty());
}

void CredentialDialog::addPair() {
    // save() calls this too, whatever the boxes hold; with either one blank nothing is added.
    if (!addButton_->isEnabled()) {
        return;
    }
    pairs_.push_back({toGbk(keyBox_->text().trimmed()), toGbk(secretBox_->text().trimmed())});
    // Clearing the boxes emits textChanged, which disables the add button again. A second save
    // after a failed write therefore does not add the same pair twice.
    keyBox_->clear();
    secretBox_->clear();
    showPairs();
}

void CredentialDialog::removeSelected() {
    const int row = list_->currentRow();
    // currentRow() is -1 when no row is current. Otherwise it serves as the index into pairs_,
    // which holds because showPairs lists the pairs in their order.
    if (row >= 0 && row < static_cast<int>(pairs_.size())) {
        pairs_.erase(pairs_.begin() + row);
        showPairs();
    }
}

void CredentialDialog::save() {
    addPair();
    // The file comes first: when the write fails, credentials_ keeps its earlier pairs, and pairs_
    // keeps the edits for another try. The reason is converted because the message texts are GBK.
    if (const Status written = store_.write(pairs_); !written) {
        desktop_.showMessage(this, systemMessage(Text::CredentialsNotSaved, Text::Notice,
                                                 utf8ToGbk(written.reason())));
        return;
    }
    credentials_.setStored(pairs_);
    accept();
}

// Rebuilds the whole list, so it must run after every change to pairs_ to keep row i standing for
// pairs_[i].
void CredentialDialog::showPairs() {
    list_->clear();
    for (const AppCredential& pair : pairs_) {
        list_->addItem(QStringLiteral("AppKey ") + fromGbk(maskedKey(pair.appKey)));
    }
}

}  // namespace tavelund
