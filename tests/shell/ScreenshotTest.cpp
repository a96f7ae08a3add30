// Pictures of every page of the main window as an X server shows them, and of the splash, the
// themed window and the exit window as the start-up makes them, written as PNG files to the
// folder that TAVELUND_SCREENSHOTS names (CTest: <build>/screenshots). Runs under xvfb-run; on
// any other platform it skips.

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeView>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "ModalAnswer.h"
#include "WindowFixture.h"
#include "shell/CollectionPage.h"
#include "shell/CompletionWindow.h"
#include "shell/CredentialDialog.h"
#include "shell/ExitWindow.h"
#include "shell/QtText.h"
#include "shell/StartUp.h"

namespace tavelund {
namespace {

using testing::gbk;
using testing::waitForGui;
using testing::WindowFixture;

// The texts a control shows.
QStringList shownTexts(const QWidget* control) {
    QStringList texts;
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        texts << label->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        texts << button->text();
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        texts << edit->text();
    } else if (const auto* box = qobject_cast<const QPlainTextEdit*>(control)) {
        texts << box->toPlainText();
    } else if (const auto* browser = qobject_cast<const QTextBrowser*>(control)) {
        texts << browser->toPlainText();
    } else if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
        texts << combo->currentText();
    } else if (const auto* tabs = qobject_cast<const QTabWidget*>(control)) {
        for (int i = 0; i < tabs->count(); ++i) {
            texts << tabs->tabText(i);
        }
    } else if (const auto* header = qobject_cast<const QHeaderView*>(control)) {
        for (int i = 0; i < header->count(); ++i) {
            texts << header->model()->headerData(i, Qt::Horizontal).toString();
        }
    }
    return texts;
}

// The characters of `text` that `font` (with the fonts it falls back on) has no glyph for.
QString missingGlyphs(const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    QString missing;
    for (const char32_t character : text.toUcs4()) {
        if (character > 0x20 && !metrics.inFontUcs4(character)) {
            missing += QString::fromUcs4(&character, 1);
        }
    }
    return missing;
}

// The folder the pictures go to, made when missing.
QString screenshotFolder() {
    QString folder = QString::fromLocal8Bit(qgetenv("TAVELUND_SCREENSHOTS"));
    if (folder.isEmpty()) {
        folder = QStringLiteral("screenshots");
    }
    QDir().mkpath(folder);
    return folder;
}

void savePicture(const QImage& picture, const char* file) {
    const QString path = QDir(screenshotFolder()).filePath(QString::fromUtf8(file));
    EXPECT_TRUE(picture.save(path)) << path.toStdString();
    std::printf("screenshot: %s\n", qPrintable(QDir(path).absolutePath()));
}

// The Latin words among what the controls of `window` show in their captions, headings, tabs,
// menus and buttons (not in what the user or the list fills in), but for the few the window's
// own texts carry ("Tavelund", "ID", "QQ", the "X" of "4.X").
QStringList englishWords(const QWidget& window) {
    static const QRegularExpression kWord(QStringLiteral("[A-Za-z]+"));
    static const QStringList kOwn = {QStringLiteral("Tavelund"), QStringLiteral("ID"),
                                     QStringLiteral("QQ"), QStringLiteral("X")};
    QStringList words;
    QList<const QWidget*> controls{&window};
    for (const QWidget* child : window.findChildren<QWidget*>()) {
        controls << child;
    }
    for (const QWidget* control : controls) {
        if (!control->isVisible() || qobject_cast<const QLineEdit*>(control) ||
            qobject_cast<const QPlainTextEdit*>(control) ||
            qobject_cast<const QTextBrowser*>(control) || qobject_cast<const QComboBox*>(control)) {
            continue;
        }
        QStringList texts = shownTexts(control);
        for (const QAction* action : control->actions()) {
            texts << action->text().section(QLatin1Char('\t'), 0, 0);
        }
        for (const QString& text : texts) {
            // An accelerator's letter, "(&S)", is no word.
            const QString shown =
                QString(text).remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
            for (const QRegularExpressionMatch& word : kWord.globalMatch(shown)) {
                if (!kOwn.contains(word.captured())) {
                    words << word.captured();
                }
            }
        }
    }
    return words;
}

bool onAnXServer() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

int colourCount(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            colours.insert(image.pixel(x, y));
        }
    }
    return static_cast<int>(colours.size());
}

class ScreenshotTest : public WindowFixture {
protected:
    void SetUp() override {
        if (!onAnXServer()) {
            GTEST_SKIP() << "the screenshots need an X server: run them under xvfb-run";
        }
        useChineseFont();
        ASSERT_TRUE(useChineseTranslations());
        WindowFixture::SetUp();

        // Something in every part of the collection page.
        for (int id = 1; id <= 6; ++id) {
            items.append({gbk("2024新款 纯棉短袖T恤 宝贝") + std::to_string(id), "59.00",
                          "http://item.taobao.com/item.htm?id=" + std::to_string(id),
                          std::to_string(3000 + id)});
        }
        window->collectionPage().setSavePath(StartUp::defaultPackagePath(dir.path()));
        log.write(gbk("  共搜索到：6 个商品\r\n"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // An export over the stand-in stages, for its progress beside the log.
        clickNavigation(2);
        click("开始");
        ASSERT_TRUE(waitForGui([this] { return find<QProgressBar>("进度条")->value() == 6; }));
    }

    // Shows a page, writes its picture and checks it.
    void shoot(int navigationButton, int page, const char* file) {
        clickNavigation(navigationButton);  // nothing happens on the selected button
        pages()->setCurrentIndex(page);
        ASSERT_TRUE(waitForGui([this, page] {
            return pages()->currentWidget()->isVisible() && !logText().isEmpty();
        }));
        const QImage picture = window->grab().toImage();
        savePicture(picture, file);

        EXPECT_EQ(picture.size(), QSize(694, 573));
        EXPECT_GT(colourCount(picture), 40) << file;
        // Not one character of what the page shows falls back to a box.
        for (const QWidget* control : window->findChildren<QWidget*>()) {
            if (!control->isVisible()) {
                continue;
            }
            for (const QString& text : shownTexts(control)) {
                EXPECT_EQ(missingGlyphs(control->font(), text), QString())
                    << file << " " << control->objectName().toStdString();
            }
        }
    }

    // The part of the last page picture where a control with Chinese text stands has ink in it.
    void expectInk(const char* name) {
        QWidget* control = find(name);
        const QImage part = control->grab().toImage();
        EXPECT_GT(colourCount(part), 3) << name;
    }
};

// Qt's own windows and menus, in Chinese: the file dialog of "更改", opened in the folder of the
// save path, and the menu of an edit box.
TEST_F(ScreenshotTest, QtsOwnDialogAndMenuSpeakChinese) {
    QImage dialogPicture;
    QStringList dialogWords;
    QString dialogFolder;
    testing::whenModalOpens<QFileDialog>([&](QFileDialog& dialog) {
        dialogPicture = dialog.grab().toImage();
        dialogWords = englishWords(dialog);
        dialogFolder = dialog.directory().absolutePath();
        dialog.reject();
    });
    const QString path = find<QLineEdit>("编辑框3")->text();
    QtDesktop().chooseFileToSave(window.get(), CollectionPage::packagePathDialog(), path);
    ASSERT_FALSE(dialogPicture.isNull());
    savePicture(dialogPicture, "file-dialog.png");
    EXPECT_THAT(dialogWords, ::testing::IsEmpty());
    EXPECT_EQ(dialogFolder, QFileInfo(path).absolutePath());

    auto* box = find<QLineEdit>("编辑框1");
    const std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
    menu->popup(box->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
    savePicture(menu->grab().toImage(), "edit-menu.png");
    EXPECT_THAT(englishWords(*menu), ::testing::IsEmpty());
}

TEST_F(ScreenshotTest, EveryPageIsLaidOutWithChineseText) {
    shoot(1, MainWindow::StartTab, "page-start.png");
    expectInk("编辑框7");
    shoot(2, MainWindow::CollectionTab, "page-collect.png");
    expectInk("图片框1");
    expectInk("进度条");
    EXPECT_EQ(find<QProgressBar>("进度条")->text(), QStringLiteral("6/6 个宝贝"));
    shoot(5, MainWindow::SettingsPageTab, "page-settings.png");
    expectInk("标签3");
    shoot(6, MainWindow::HelpTab, "page-help.png");
    expectInk("超文本浏览框2");
    EXPECT_EQ(
        missingGlyphs(chineseFont(12), QStringLiteral("开始页面单个采集列表采集店铺采集下载配置"
                                                      "使用帮助退出系统")),
        QString());
}

// The set-up's export ends in the completion window, over the main window; a second export into
// the package it wrote asks first, in the real question box.
TEST_F(ScreenshotTest, TheCompletionWindowAndTheOverwriteQuestion) {
    ASSERT_TRUE(waitForGui([] {
        const CompletionWindow* done = testing::topLevel<CompletionWindow>();
        return done && done->isVisible();
    }));
    CompletionWindow* done = testing::topLevel<CompletionWindow>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(done));
    savePicture(done->grab().toImage(), "completion-window.png");
    EXPECT_THAT(englishWords(*done), ::testing::IsEmpty());
    EXPECT_TRUE(window->frameGeometry().contains(done->frameGeometry().center()));
    done->close();

    ASSERT_TRUE(waitForGui([this] { return find("开始")->isEnabled(); }));
    desktop.askWith = [](QWidget* parent, const UserMessage& question) {
        return QtDesktop().ask(parent, question);
    };
    QImage question;
    QStringList words;
    testing::whenModalOpens<QMessageBox>([&](QMessageBox& box) {
        question = box.grab().toImage();
        // The text names the package's path; the buttons are Qt's own.
        for (const QAbstractButton* button : box.buttons()) {
            words << englishWords(*button);
        }
        box.reject();
    });
    click("开始");
    ASSERT_FALSE(question.isNull());
    savePicture(question, "overwrite-question.png");
    EXPECT_THAT(words, ::testing::IsEmpty());
    ASSERT_EQ(desktop.questions.size(), 1u);
    EXPECT_THAT(desktop.questions[0].text, ::testing::HasSubstr("已经存在"));
    EXPECT_TRUE(find("开始")->isEnabled());  // cancelled: nothing started
}

// The real start-up, its credential list read from an app3.xml beside the program.
TEST(ThemedScreenshotTest, TheSplashTheThemedWindowAndTheExitWindow) {
    if (!onAnXServer()) {
        GTEST_SKIP() << "the screenshots need an X server: run them under xvfb-run";
    }
    pictures::load();
    useChineseFont();
    ASSERT_TRUE(useChineseTranslations());
    testing::TempDir dir;
    std::filesystem::create_directories(dir.path() / "options");
    std::ofstream(dir.path() / "options" / "app3.xml")
        << R"(<apps><app appkey="12345678" appsecret="secret"/></apps>)";

    testing::FakeDesktop desktop;
    StartUp startUp(programFolders(dir.path()), desktop);
    SplashWindow* splashWindow = testing::topLevel<SplashWindow>();
    ASSERT_NE(splashWindow, nullptr);
    QImage splash;
    QObject::connect(splashWindow, &SplashWindow::progressShown,
                     [&splash, splashWindow](int value) {
                         if (value == 100) {
                             splash = splashWindow->grab().toImage();
                         }
                     });
    startUp.run();
    ASSERT_EQ(splash.size(), QSize(460, 334));
    savePicture(splash, "splash.png");
    EXPECT_GT(colourCount(splash), 40);

    MainWindow& window = *testing::topLevel<MainWindow>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const auto& [button, file] :
         {std::pair{1, "themed-start.png"}, std::pair{2, "themed-collect.png"},
          std::pair{5, "themed-settings.png"}}) {
        testing::clickNavigation(window, button);
        ASSERT_TRUE(waitForGui(
            [&window] { return testing::pagesOf(window)->currentWidget()->isVisible(); }));
        const QImage picture = window.grab().toImage();
        savePicture(picture, file);
        EXPECT_EQ(picture.size(), QSize(694, 573));
        EXPECT_THAT(englishWords(window), ::testing::IsEmpty()) << file;
    }
    // The window keeps the size its layout means: wider, it would show what lies beyond.
    window.resize(1000, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.size(), QSize(694, 573));

    desktop.askExit = [](QWidget* parent) { return QtDesktop().confirmExit(parent); };
    QImage exitWindow;
    testing::whenModalOpens<ExitWindow>([&exitWindow](ExitWindow& exit) {
        exitWindow = exit.grab().toImage();
        exit.reject();
    });
    window.setExitHandler([] {});
    testing::clickNavigation(window, 7);
    ASSERT_EQ(exitWindow.size(), QSize(273, 163));
    savePicture(exitWindow, "exit-window.png");
}

// A first start with no credential anywhere: the question over the shown window, as the screen
// shows them, and the credential dialog it opens, with one pair added and the next typed in.
TEST(FirstStartScreenshotTest, TheQuestionOverTheWindowAndTheCredentialEntry) {
    if (!onAnXServer()) {
        GTEST_SKIP() << "the screenshots need an X server: run them under xvfb-run";
    }
    pictures::load();
    useChineseFont();
    ASSERT_TRUE(useChineseTranslations());
    testing::TempDir dir;
    QtDesktop desktop;
    StartUp startUp(programFolders(dir.path()), desktop);

    QImage firstStart;
    QImage entry;
    QStringList entryRows;
    testing::whenModalOpens<QMessageBox>([&](QMessageBox& box) {
        const MainWindow* window = testing::topLevel<MainWindow>();
        if (QTest::qWaitForWindowExposed(&box) && window && window->isVisible()) {
            QTest::qWait(200);  // both painted
            firstStart = box.screen()->grabWindow(0).toImage().copy(
                window->frameGeometry().united(box.frameGeometry()));
        }
        testing::whenModalOpens<CredentialDialog>([&](CredentialDialog& dialog) {
            QTest::keyClicks(testing::findControl<QLineEdit>(dialog, "AppKey框"),
                             QStringLiteral("12345678"));
            QTest::keyClicks(testing::findControl<QLineEdit>(dialog, "AppSecret框"),
                             QStringLiteral("first-secret"));
            testing::findControl<QPushButton>(dialog, "添加凭据")->click();
            QTest::keyClicks(testing::findControl<QLineEdit>(dialog, "AppKey框"),
                             QStringLiteral("23456789"));
            QTest::keyClicks(testing::findControl<QLineEdit>(dialog, "AppSecret框"),
                             QStringLiteral("second-secret"));
            if (QTest::qWaitForWindowExposed(&dialog)) {
                entry = dialog.grab().toImage();
            }
            const auto* list = testing::findControl<QListWidget>(dialog, "凭据列表");
            for (int row = 0; row < list->count(); ++row) {
                entryRows << list->item(row)->text();
            }
            dialog.reject();
        });
        box.button(QMessageBox::Yes)->click();
    });
    startUp.run();

    ASSERT_FALSE(firstStart.isNull());
    savePicture(firstStart, "first-start.png");
    EXPECT_GT(colourCount(firstStart), 40);
    ASSERT_EQ(entry.size(), QSize(420, 300));
    savePicture(entry, "credential-entry.png");
    EXPECT_THAT(entryRows, ::testing::ElementsAre(QStringLiteral("AppKey ****5678")));
    EXPECT_TRUE(testing::topLevel<MainWindow>()->isVisible());
}

}  // namespace
}  // namespace tavelund
