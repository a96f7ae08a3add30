// Pictures of every page of the main window as an X server shows them, written as PNG files to
// the folder that TAVELUND_SCREENSHOTS names (CTest: <build>/screenshots). Runs under xvfb-run;
// on any other platform it skips.

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeView>

#include <gmock/gmock.h>

#include "WindowFixture.h"
#include "shell/ChineseFont.h"
#include "shell/CollectionPage.h"
#include "shell/OperationLogView.h"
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
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            GTEST_SKIP() << "the screenshots need an X server: run them under xvfb-run";
        }
        useChineseFont();
        WindowFixture::SetUp();
        folder = QString::fromLocal8Bit(qgetenv("TAVELUND_SCREENSHOTS"));
        if (folder.isEmpty()) {
            folder = QStringLiteral("screenshots");
        }
        ASSERT_TRUE(QDir().mkpath(folder));

        // Something in every part of the collection page.
        for (int id = 1; id <= 6; ++id) {
            items.append({gbk("2024新款 纯棉短袖T恤 宝贝") + std::to_string(id), "59.00",
                          "http://item.taobao.com/item.htm?id=" + std::to_string(id),
                          std::to_string(3000 + id)});
        }
        window->collectionPage().setSavePath(StartUp::defaultPackagePath(dir.path()));
        log.write(gbk("  共搜索到：6 个商品\r\n"));
        log.write(gbk("线程：1  开始下载 第：1/6 个宝贝:2024新款 纯棉短袖T恤 宝贝1\r\n"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Shows a page, writes its picture and checks it.
    void shoot(int navigationButton, int page, const char* file) {
        if (window->navigationBar().selectedButton() != navigationButton) {
            clickNavigation(navigationButton);
        }
        window->pages().setCurrentIndex(page);
        ASSERT_TRUE(waitForGui([this, page] {
            return window->pages().currentWidget()->isVisible() &&
                   window->collectionPage().log().toPlainText().size() > 0;
        }));
        const QImage picture = window->grab().toImage();
        const QString path = QDir(folder).filePath(QString::fromUtf8(file));
        EXPECT_TRUE(picture.save(path)) << path.toStdString();
        std::printf("screenshot: %s\n", qPrintable(QDir(path).absolutePath()));

        EXPECT_EQ(picture.size(), QSize(703, 618));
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

    QString folder;
};

TEST_F(ScreenshotTest, EveryPageIsLaidOutWithChineseText) {
    shoot(1, MainWindow::StartTab, "page-start.png");
    expectInk("编辑框7");
    shoot(2, MainWindow::CollectionTab, "page-collect.png");
    expectInk("图片框1");
    shoot(5, MainWindow::SettingsPageTab, "page-settings.png");
    expectInk("标签3");
    shoot(6, MainWindow::HelpTab, "page-help.png");
    expectInk("超文本浏览框2");
    EXPECT_EQ(
        missingGlyphs(chineseFont(12), QStringLiteral("开始页面单个采集列表采集店铺采集下载配置"
                                                      "使用帮助退出系统")),
        QString());
}

}  // namespace
}  // namespace tavelund
