#pragma once
// The main window "Tavelund V3.12": the navigation bar across the top, the banner with the mode
// caption under it, and the tab control "高级选择夹1" whose four pages ("开始", "采集", "配置",
// "帮助") are switched only by the bar, its headers hidden.

#include <QWidget>

#include <functional>

#include "core/OptionsSource.h"
#include "shell/BackgroundWork.h"
#include "shell/WindowSetup.h"

class QLabel;
class QTabWidget;

namespace tavelund {

class CollectionPage;
class HelpPage;
class NavigationBar;
class SettingsTab;
class StartPage;

class MainWindow : public QWidget {
    Q_OBJECT

public:
    // The pages of "高级选择夹1".
    enum Page { StartTab = 0, CollectionTab = 1, SettingsPageTab = 2, HelpTab = 3 };

    explicit MainWindow(const WindowSetup& setup, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The sizes the start-up gives: the window 618 high, "高级选择夹1" 466, "超文本浏览框2" 440.
    void applyStartUpSizes();
    // Fetches the news and help pages from the "site" setting, off the GUI thread.
    void loadSitePages();

    // The bar's click handler: the button's number, from 1.
    void navigate(int number);

    NavigationBar& navigationBar() const { return *bar_; }
    QTabWidget& pages() const { return *pages_; }
    CollectionPage& collectionPage() const { return *collectionPage_; }
    SettingsTab& settingsTab() const { return *settingsTab_; }
    const OptionsSnapshot& options() const { return options_; }

    // Called when the user confirms leaving the program; quits the application by default.
    void setExitHandler(std::function<void()> handler) { exitHandler_ = std::move(handler); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildTopArea();
    void buildPages();
    // Banner `index` (0 start page, 1 to 3 the collection modes, 4 settings, 5 help) on "画板8"
    // and the mode caption in "透明标签14".
    void showBanner(int index, const QString& caption);
    // Banner 1 to 3: the single-item, list and shop modes.
    void selectCollectionMode(int banner);
    void confirmExit();

    WindowSetup setup_;
    OptionsSnapshot options_;
    BackgroundWork work_;
    std::function<void()> exitHandler_;

    NavigationBar* bar_ = nullptr;   // on "透明标签3"
    QLabel* banner_ = nullptr;       // "画板8"
    QLabel* modeCaption_ = nullptr;  // "透明标签14"
    QTabWidget* pages_ = nullptr;    // "高级选择夹1"
    StartPage* startPage_ = nullptr;
    CollectionPage* collectionPage_ = nullptr;
    SettingsTab* settingsTab_ = nullptr;
    HelpPage* helpPage_ = nullptr;
};

}  // namespace tavelund
