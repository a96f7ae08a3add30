// "应用凭据": the pairs a seller enters, kept in their own file, shown masked afterwards; and an
// export without any credential, refused before it starts.

#include "shell/CredentialDialog.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <sys/stat.h>

#include <gmock/gmock.h>

#include "ModalAnswer.h"
#include "WindowFixture.h"
#include "api/CredentialStore.h"
#include "shell/CollectionPage.h"
#include "support/Gbk.h"

namespace tavelund {
namespace {

using testing::FakeDesktop;
using testing::findControl;
using testing::gbk;
using testing::kMissingCredentials;
using testing::waitForGui;
using testing::whenModalOpens;
using testing::WindowFixture;

// Everything the dialog's controls show: list rows, captions, edit boxes.
QStringList shownTexts(const CredentialDialog& dialog) {
    QStringList texts;
    for (const QListWidget* list : dialog.findChildren<QListWidget*>()) {
        for (int row = 0; row < list->count(); ++row) {
            texts << list->item(row)->text();
        }
    }
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        texts << button->text();
    }
    for (const QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
        texts << edit->displayText();
    }
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        texts << label->text();
    }
    return texts;
}

QStringList listRows(const CredentialDialog& dialog) {
    QStringList rows;
    const auto* list = findControl<QListWidget>(dialog, "凭据列表");
    for (int row = 0; list && row < list->count(); ++row) {
        rows << list->item(row)->text();
    }
    return rows;
}

// Types a pair into the boxes, as the user would, and presses `button`.
void enterPair(CredentialDialog& dialog, const QString& key, const QString& secret,
               const char* button) {
    QTest::keyClicks(findControl<QLineEdit>(dialog, "AppKey框"), key);
    QTest::keyClicks(findControl<QLineEdit>(dialog, "AppSecret框"), secret);
    findControl<QPushButton>(dialog, button)->click();
}

class CredentialDialogTest : public WindowFixture {
protected:
    void SetUp() override {
        credentials = CredentialList();  // no document, nothing stored
        WindowFixture::SetUp();
        items.append({gbk("宝贝1"), "", "http://item.localhost/1", "1"});
        window->collectionPage().setSavePath(
            QString::fromStdString((dir.path() / "p.csv").string()));
    }

    // "应用凭据" on the settings page; `answer` gets the dialog while it is open.
    void openFromSettingsPage(std::function<void(CredentialDialog&)> answer) {
        whenModalOpens<CredentialDialog>(std::move(answer));
        find<QPushButton>("应用凭据按钮")->click();
    }

    std::filesystem::path credentialFile() const { return credentialFilePath(dir.path()); }
};

TEST_F(CredentialDialogTest, WithoutACredentialTheExportIsRefusedUntilPairsAreEntered) {
    click("开始");
    EXPECT_THAT(desktop.messages,
                ::testing::ElementsAre(FakeDesktop::Message{kMissingCredentials, "提示"}));
    EXPECT_TRUE(find("开始")->isEnabled());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "p"));

    // Two pairs: one added, one left in the boxes when "保存" is pressed (blanks dropped).
    QString secretShown;
    openFromSettingsPage([&](CredentialDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("应用凭据"));
        enterPair(dialog, QStringLiteral(" 12345678 "), QStringLiteral("secret-one"), "添加凭据");
        EXPECT_EQ(findControl<QLineEdit>(dialog, "AppSecret框")->echoMode(), QLineEdit::Password);
        enterPair(dialog, QStringLiteral("87654321"), QStringLiteral("secret-two"), "保存凭据");
    });
    EXPECT_EQ(CredentialStore(credentialFile()).read().value(),
              (std::vector<AppCredential>{{"12345678", "secret-one"}, {"87654321", "secret-two"}}));
    struct stat status {};
    ASSERT_EQ(stat(credentialFile().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777u, 0600u);
    EXPECT_EQ(credentials.size(), 2);

    // The job signs with them now.
    desktop.messages.clear();
    click("开始");
    EXPECT_THAT(desktop.messages, ::testing::IsEmpty());
    EXPECT_TRUE(waitForGui([this] { return std::filesystem::exists(dir.path() / "p.csv"); }));

    // Once stored, a key shows masked and a secret nowhere; a removed pair is gone once saved.
    QStringList shown;
    QStringList rows;
    openFromSettingsPage([&](CredentialDialog& dialog) {
        shown = shownTexts(dialog);
        rows = listRows(dialog);
        auto* list = findControl<QListWidget>(dialog, "凭据列表");
        list->setCurrentRow(0);
        findControl<QPushButton>(dialog, "删除凭据")->click();
        findControl<QPushButton>(dialog, "保存凭据")->click();
    });
    EXPECT_THAT(rows, ::testing::ElementsAre(QStringLiteral("AppKey ****5678"),
                                             QStringLiteral("AppKey ****4321")));
    for (const QString& text : shown) {
        EXPECT_FALSE(text.contains(QStringLiteral("secret")) ||
                     text.contains(QStringLiteral("1234")))
            << text.toStdString();
    }
    EXPECT_EQ(CredentialStore(credentialFile()).read().value(),
              (std::vector<AppCredential>{{"87654321", "secret-two"}}));
    EXPECT_EQ(credentials.size(), 1);
}

// A write that fails says why and keeps the dialog open; "取消" changes nothing.
TEST_F(CredentialDialogTest, AFailedSaveIsToldAndCancelChangesNothing) {
    std::filesystem::create_directories(credentialFile());  // a folder in its place
    bool stillOpen = false;
    openFromSettingsPage([&](CredentialDialog& dialog) {
        enterPair(dialog, QStringLiteral("12345678"), QStringLiteral("s"), "保存凭据");
        stillOpen = dialog.isVisible();
        findControl<QPushButton>(dialog, "取消凭据")->click();
    });
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_TRUE(
        desktop.messages[0].text.starts_with("应用凭据没有保存：" + credentialFile().string()))
        << desktop.messages[0].text;
    EXPECT_TRUE(credentials.empty());
}

}  // namespace
}  // namespace tavelund
