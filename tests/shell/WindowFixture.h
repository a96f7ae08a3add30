#pragma once
// A main window over stand-in export stages, a settings file in a temporary folder and the fake
// desktop, shown on the offscreen platform.

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPoint>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FakeDesktop.h"
#include "NavigationBarLooks.h"
#include "core/ItemList.h"
#include "export/StandIns.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsStore.h"
#include "shell/LogQueue.h"
#include "shell/MainWindow.h"
#include "shell/NavigationBar.h"
#include "shell/Pictures.h"
#include "shell/SettingsTab.h"
#include "shell/Theme.h"
#include "support/TempDir.h"

namespace tavelund::testing {

// What the log and the message box say when no credential is stored.
inline const std::string kMissingCredentials =
    "还没有应用凭据（AppKey 和 AppSecret），无法生成数据包：请在“下载配置”页点“应用凭据”输入。";

// Waits for `predicate` while the window's events run; robust on a loaded machine.
template <typename Predicate>
bool waitForGui(Predicate predicate) {
    return QTest::qWaitFor(predicate, 20000);
}

// The control of `window` with that name (its objectName); a failure when there is none.
template <typename Control = QWidget>
Control* findControl(const QWidget& window, const char* name) {
    auto* control = window.findChild<Control*>(QString::fromUtf8(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// The main window's pages "开始", "采集", "配置" and "帮助": the tab control "高级选择夹1".
inline QTabWidget* pagesOf(const QWidget& window) {
    return findControl<QTabWidget>(window, "高级选择夹1");
}

// What the operation log "编辑框2" shows.
inline QString logText(const QWidget& window) {
    return findControl<QPlainTextEdit>(window, "编辑框2")->toPlainText();
}

// The texts of the labels of `window`, in the order they were made.
inline QStringList labelTexts(const QWidget& window) {
    QStringList texts;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        texts << label->text();
    }
    return texts;
}

// The top-level window of that type (and name, when one is given), shown or hidden: none when
// there is none, a failure when there are several.
template <typename Window>
Window* topLevel(const char* name = nullptr) {
    Window* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<Window*>(widget);
        if (window && (!name || window->objectName() == QString::fromUtf8(name))) {
            EXPECT_EQ(found, nullptr) << "several " << Window::staticMetaObject.className();
            found = window;
        }
    }
    return found;
}

// A click on a navigation button, from 1, as the mouse gives it.
inline void clickNavigation(MainWindow& window, int number) {
    NavigationBar& bar = window.navigationBar();
    const QPoint at(5 + 70 * (number - 1) + 32, 30);
    QTest::mouseMove(&bar, at);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, at);
}

class WindowFixture : public ::testing::Test {
protected:
    WindowFixture() : settings(settingsFilePath(dir.path())) {
        pictures::load();
        // The list and the save path the window keeps, in this test's own folder.
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((dir.path() / "data").string()));
    }
    std::filesystem::path keptFolder() const { return dir.path() / "data" / "tavelund"; }

    void SetUp() override { openWindow(); }

    // A new window over the same list, settings file and stand-ins.
    void openWindow() {
        window.reset();
        window = std::make_unique<MainWindow>(WindowSetup{
            items, log, settings, services, stages, package, credentials,
            CredentialStore(credentialFilePath(dir.path())), desktop, theme, dir.path()});
        // The start-up's steps on the window, without the splash, the theme and the tray.
        window->showStartBanner();
        window->applyStartUpSizes();
        window->fillNavigationBar();
        ASSERT_TRUE(window->settingsTab().load());
        window->hidePageHeaders();
        window->show();
    }

    template <typename Control = QWidget>
    Control* find(const char* name) const {
        return findControl<Control>(*window, name);
    }
    QTabWidget* pages() const { return pagesOf(*window); }
    QString logText() const { return testing::logText(*window); }

    void clickNavigation(int number) { testing::clickNavigation(*window, number); }
    void clickBarAt(int x) {
        NavigationBar& bar = window->navigationBar();
        QTest::mouseMove(&bar, QPoint(x, 30));
        QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(x, 30));
    }

    void click(const char* buttonName) { QTest::mouseClick(find(buttonName), Qt::LeftButton); }

    TempDir dir;
    ItemList items;
    LogQueue log;
    SettingsStore settings;
    ServiceSettings services;
    CredentialList credentials{{{"key1", "secret1"}, {"key2", "secret2"}}};
    StandInStagesFactory stages;
    DataPackage package{log, "detail.tmall.localhost"};
    FakeDesktop desktop;
    Theme theme;  // not attached: the sliders only store what they set
    std::unique_ptr<MainWindow> window;
};

}  // namespace tavelund::testing
