#pragma once
// The main window "Tavelund V3.12": the navigation bar across the top, the banner with the mode
// caption under it, and the tab control "高级选择夹1" whose four pages ("开始", "采集", "配置",
// "帮助") are switched only by the bar, its headers hidden. The start-up completes it step by
// step (banner, bar, headers); its close button never closes it.

#include <QWidget>

#include <functional>

#include "core/FrontEnd.h"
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

    // The start-up's steps on the window.
    // The start page's banner with an empty mode caption on "画板8".
    void showStartBanner();
    // The sizes the start-up gives: the window 618 high outside (694 x 573 inside, fixed),
    // "高级选择夹1" 466, "超文本浏览框2" 440.
    void applyStartUpSizes();
    // The bar's looks, its click handler and its seven buttons, a separator after the fifth.
    void fillNavigationBar();
    // From here on only the navigation bar switches the pages.
    void hidePageHeaders();
    // Fetches the news and help pages from the "site" setting, off the GUI thread.
    void loadSitePages();

    // The bar's click handler: the button's number, from 1.
    void navigate(int number);

    NavigationBar& navigationBar() const { return *bar_; }
    CollectionPage& collectionPage() const { return *collectionPage_; }
    SettingsTab& settingsTab() const { return *settingsTab_; }

    // "应用凭据" of the settings page and the start's question: the credential dialog, modal.
    void enterCredentials();

    // "退出系统" and the tray's "退出程序": the exit question, modal; the exit handler runs when
    // the user confirms (and, with unsaved changes on the settings page, saves or drops them).
    void requestExit();
    // Called when the user confirms leaving the program. By default the window hides and the
    // event loop ends with 0; the window's end then stops the work that still runs (a crawl, an
    // export: nothing is written) before anything it uses goes.
    void setExitHandler(std::function<void()> handler) { exitHandler_ = std::move(handler); }
    // Asked on the close button: true when the tray holds the program's icon, so the window can
    // hide; otherwise it is minimised, so it can always be found again. None: minimised.
    void setTrayCheck(std::function<bool()> inTray) { inTray_ = std::move(inTray); }

protected:
    void changeEvent(QEvent* event) override;
    // Ctrl+Tab and Ctrl+Shift+Tab on "高级选择夹1", or on the window while no control has the
    // focus, move through the bar (as a click on the next or the previous of its page buttons),
    // so that the bar and the page never disagree.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Refused: the window hides in the tray (or is minimised); only the exit question ends the
    // program.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildTopArea();
    void buildPages();
    // Banner `index` (0 start page, 1 to 3 the collection modes, 4 settings, 5 help) on "画板8"
    // and the mode caption in "透明标签14".
    void showBanner(int index, const QString& caption);
    // Banner 1 to 3: the single-item, list and shop modes.
    void selectCollectionMode(int banner);
    // Selects the page button `step` places on from the selected one, round the six.
    void stepNavigation(int step);
    // At exit, with changes on the settings page not saved: save them, drop them, or stay (on
    // that page). True when the program may end.
    bool keepOrDropSettings();

    WindowSetup setup_;
    OptionsSnapshot options_;
    BackgroundWork work_;
    std::function<void()> exitHandler_;
    std::function<bool()> inTray_;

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
