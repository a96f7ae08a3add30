#pragma once
// A main window over stand-in export stages, a settings file in a temporary folder and the fake
// desktop, shown on the offscreen platform.

#include <QPoint>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FakeDesktop.h"
#include "core/ItemList.h"
#include "export/StandIns.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsStore.h"
#include "shell/LogQueue.h"
#include "shell/MainWindow.h"
#include "shell/NavigationBar.h"
#include "shell/Pictures.h"
#include "shell/SettingsTab.h"
#include "support/TempDir.h"

namespace tavelund::testing {

// Waits for `predicate` while the window's events run; robust on a loaded machine.
template <typename Predicate>
bool waitForGui(Predicate predicate) {
    return QTest::qWaitFor(predicate, 20000);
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
    WindowFixture() : settings(settingsFilePath(dir.path())) { pictures::load(); }

    void SetUp() override { openWindow(); }

    // A new window over the same list, settings file and stand-ins.
    void openWindow() {
        window.reset();
        window = std::make_unique<MainWindow>(WindowSetup{
            items, log, settings, services, stages, package, credentials, desktop, dir.path()});
        window->applyStartUpSizes();
        window->settingsTab().load();
        window->show();
    }

    template <typename Control = QWidget>
    Control* find(const char* name) const {
        auto* control = window->findChild<Control*>(QString::fromUtf8(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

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
    std::unique_ptr<MainWindow> window;
};

}  // namespace tavelund::testing
