#include "shell/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>

#include "collect/CollectionMode.h"
#include "export/MarketplaceStages.h"

#include "shell/CollectionPage.h"
#include "shell/Controls.h"
#include "shell/CredentialDialog.h"
#include "shell/Desktop.h"
#include "shell/LogQueue.h"
#include "shell/NavigationBar.h"
#include "shell/Pictures.h"
#include "shell/QtText.h"
#include "shell/SettingsTab.h"
#include "shell/StartPage.h"
#include "shell/ThemeSliders.h"
#include "shell/WebPageView.h"
#include "text/SystemTexts.h"

namespace tavelund {
namespace {

const QColor kBarBackground(179, 71, 24);
const QColor kCaptionColour(122, 44, 12);

constexpr int kClientWidth = 694;
constexpr int kClientHeight = 573;

// The buttons before "退出系统", which lead to pages.
constexpr int kPageButtons = 6;

const char* const kButtonCaptions[7] = {"开始页面", "单个采集", "列表采集", "店铺采集",
                                        "下载配置", "使用帮助", "退出系统"};

}  // namespace

MainWindow::MainWindow(const WindowSetup& setup, QWidget* parent)
    : QWidget(parent), setup_(setup), work_(transferLimitsOf(setup.services)), exitHandler_([this] {
          // Gone from the screen at once; the work still running stops as the window ends.
          hide();
          QApplication::exit(0);
      }) {
    setWindowTitle(QStringLiteral("Tavelund V3.12"));
    setWindowIcon(QIcon(QString::fromUtf8(pictures::kWindowIcon)));  // the tray shows it too
    setGeometry(50, 50, 703, 668);
    buildTopArea();
    buildPages();
    new ThemeSliders(*this, setup.theme);  // a child of the window
}

MainWindow::~MainWindow() {
    // The pages' running work (page fetches, a recognition, a crawl, an export) ends before the
    // objects it uses.
    collectionPage_->cancelCollection();
    work_.stop();
    delete pages_;
}

void MainWindow::buildTopArea() {
    bar_ = new NavigationBar(this);
    bar_->setObjectName(QStringLiteral("透明标签3"));
    bar_->setGeometry(0, 0, 736, 64);

    divider(this, "画板3", {0, 64, 755, 2});

    banner_ = new QLabel(this);
    banner_->setObjectName(QStringLiteral("画板8"));
    banner_->setGeometry(-1, 65, 704, 38);
    banner_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    modeCaption_ = new QLabel(banner_);
    modeCaption_->setObjectName(QStringLiteral("透明标签14"));
    modeCaption_->setGeometry(160, 10, 528, 24);
    modeCaption_->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = modeCaption_->palette();
    palette.setColor(QPalette::WindowText, kCaptionColour);
    modeCaption_->setPalette(palette);
}

void MainWindow::buildPages() {
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("高级选择夹1"));
    pages_->setGeometry(-3, 107, 702, 469);

    startPage_ = new StartPage(setup_.desktop, setup_.log);
    collectionPage_ = new CollectionPage(setup_, options_, work_);
    auto* settingsPage = new QWidget;
    settingsTab_ = new SettingsTab(setup_.settings, options_, setup_.desktop, settingsPage);
    settingsTab_->setGeometry(7, 5, 687, 457);
    connect(settingsTab_, &SettingsTab::credentialsRequested, this, &MainWindow::enterCredentials);
    helpPage_ = new HelpPage(setup_.desktop, setup_.log);

    pages_->addTab(startPage_, QStringLiteral("开始"));
    pages_->addTab(collectionPage_, QStringLiteral("采集"));
    pages_->addTab(settingsPage, QStringLiteral("配置"));
    pages_->addTab(helpPage_, QStringLiteral("帮助"));
    pages_->setCurrentIndex(StartTab);
    pages_->installEventFilter(this);
    // Right after start no control has the focus and the keys come to the window itself.
    installEventFilter(this);
}

void MainWindow::showStartBanner() {
    showBanner(0, {});
}

void MainWindow::applyStartUpSizes() {
    // The layout's 703 x 618 are the window's outer size, frame and title bar included; what its
    // controls fill is the client area: to the right edge of the banner picture (695 wide at
    // -1) and to the bottom of "高级选择夹1" (107 + 466). Fixed, so that nothing the layout
    // leaves outside (the bar's host beyond it, the sliders at 760) comes into view.
    setFixedSize(kClientWidth, kClientHeight);
    pages_->resize(pages_->width(), 466);
    helpPage_->browser().resize(helpPage_->browser().width(), 440);
}

void MainWindow::fillNavigationBar() {
    bar_->attach(QSize(65, 58), Qt::white, kBarBackground);
    bar_->setClickHandler([this](int number) { navigate(number); });
    bar_->setActionButton(kPageButtons + 1);
    for (int i = 0; i < 7; ++i) {
        bar_->addButton({QImage(QString::fromUtf8(pictures::kNavigationIcons[i])),
                         QString::fromUtf8(kButtonCaptions[i])});
        if (i == 1) {
            bar_->addSeparator(5);
        }
    }
}

void MainWindow::hidePageHeaders() {
    pages_->tabBar()->hide();
}

void MainWindow::loadSitePages() {
    startPage_->load(work_, setup_.services.siteHost);
    helpPage_->load(work_, setup_.services.siteHost);
}

void MainWindow::navigate(int number) {
    switch (number) {
        case 1:
            showBanner(0, {});
            pages_->setCurrentIndex(StartTab);
            break;
        case 2:
        case 3:
        case 4:
            selectCollectionMode(number - 1);
            break;
        case 5:
            showBanner(4, QStringLiteral("可以对采集的一些信息进行设置"));
            pages_->setCurrentIndex(SettingsPageTab);
            break;
        case 6:
            showBanner(5, {});
            pages_->setCurrentIndex(HelpTab);
            break;
        case 7:
            requestExit();
            break;
        default:
            break;
    }
}

void MainWindow::selectCollectionMode(int banner) {
    static constexpr CollectionMode kModes[] = {CollectionMode::SingleItem, CollectionMode::List,
                                                CollectionMode::Shop};
    const CollectionMode mode = kModes[banner - 1];
    showBanner(banner, fromGbk(collectionModeTexts(mode).description));
    pages_->setCurrentIndex(CollectionTab);
    collectionPage_->selectCollectionMode(mode);
}

void MainWindow::stepNavigation(int step) {
    int from = bar_->selected();
    if (from > kPageButtons) {  // "退出系统": the next is the first, the previous the last
        from = step > 0 ? 0 : kPageButtons + 1;
    }
    bar_->select((from - 1 + step + kPageButtons) % kPageButtons + 1);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == pages_ || watched == this) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & Qt::ControlModifier) &&
            (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            stepNavigation(key->key() == Qt::Key_Tab ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::showBanner(int index, const QString& caption) {
    banner_->setPixmap(QPixmap(QString::fromUtf8(pictures::kBanners[static_cast<size_t>(index)])));
    modeCaption_->setText(caption);
}

void MainWindow::enterCredentials() {
    CredentialDialog dialog(setup_.credentials, setup_.credentialStore, setup_.desktop, this);
    dialog.exec();
}

void MainWindow::requestExit() {
    if (setup_.desktop.confirmExit(this) && keepOrDropSettings() && exitHandler_) {
        exitHandler_();
    }
}

bool MainWindow::keepOrDropSettings() {
    if (!settingsTab_->hasUnsavedChanges()) {
        return true;
    }
    switch (setup_.desktop.ask(this, systemMessage(Text::UnsavedSettingsQuestion, Text::Notice))) {
        case Desktop::Answer::Yes:
            return settingsTab_->save();
        case Desktop::Answer::No:
            return true;
        case Desktop::Answer::Cancel:
            break;
    }
    // Back to the page, where the changes are.
    bar_->select(kPageButtons - 1);
    return false;
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // After the start-up has set the window up: what the last run kept wins over its defaults.
    collectionPage_->restoreKeptSession();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (inTray_ && inTray_()) {
        hide();
    } else {
        showMinimized();
    }
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Activation and its loss repaint the whole bar.
    if (event->type() == QEvent::ActivationChange) {
        bar_->invalidate();
    }
}

}  // namespace tavelund
