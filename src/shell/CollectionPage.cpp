/*
 * Builds the collection page and connects its address box, item list, save path and log to the
 * collector, the shop sync and the export job. Rows come in through recognition, a sync, a list
 * file or the kept session, and all of them land in the shared setup_.items. The start button and
 * the sync go through startExport(), which asks about overwriting first; resuming and retrying go
 * straight to startJob(). Recognition runs on the background pool, and crawl progress is polled by
 * a timer. The constructor's order matters, since later steps use widgets made by earlier ones.
 */
#include "shell/CollectionPage.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include "export/ExportJournal.h"
#include "export/MarketplaceStages.h"
#include "export/PackagePaths.h"
#include "lists/ItemListFile.h"
#include "shell/BackgroundWork.h"
#include "shell/Controls.h"
#include "shell/Desktop.h"
#include "shell/ExportButtons.h"
#include "shell/ItemListModel.h"
#include "shell/KeptSession.h"
#include "shell/ListActions.h"
#include "shell/LogQueue.h"
#include "shell/OperationLogView.h"
#include "shell/ProgressView.h"
#include "shell/QtText.h"
#include "shell/ShopHistoryRecorder.h"
#include "shell/SyncAction.h"
#include "shell/TabControlPage.h"
#include "text/Encoding.h"
#include "text/FileWriting.h"
#include "text/SystemTexts.h"

namespace tavelund {
namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& caption, QRect where) {
    return place(new QPushButton(caption, parent), name, where);
}

}  // namespace

CollectionPage::CollectionPage(const WindowSetup& setup, const OptionsSource& options,
                               BackgroundWork& work, QWidget* parent)
    : QWidget(parent), setup_(setup), options_(options), work_(work) {
    // These three make the buttons, listActions_ and progress_ that the connections below use, so
    // they have to run first.
    buildAddressRows();
    buildListArea();
    buildLog();

    auto* exportButtons = new ExportButtons(
        startButton_, pauseButton_, stopButton_, this,
        [this](const std::filesystem::path& list) { retryFailed(list); },
        [this] { openPackageFolder(); });
    const TransferLimits limits = transferLimitsOf(setup.services);
    // The job is handed exportButtons by reference, so that object has to exist before the job and
    // stay until the job is gone.
    job_ = std::make_unique<ExportJob>(ExportJobSetup{setup.items, setup.log, options,
                                                      *exportButtons, setup.stages, setup.package,
                                                      setup.credentials, limits});
    connect(startButton_, &QPushButton::clicked, this, &CollectionPage::startExport);
    connect(exportButtons, &ExportButtons::itemDone, progress_, &ProgressView::advance);
    connect(pauseButton_, &QPushButton::clicked, this, [this] { job_->pauseOrContinue(); });
    connect(exportButtons, &ExportButtons::pausedChanged, progress_, &ProgressView::showPaused);
    // Slots run in the order they were connected: on completion the list is marked as saved, then
    // the history is told, and the sync, connected further down, comes last.
    connect(exportButtons, &ExportButtons::completed, listActions_, &ListActions::markSaved);
    if (setup.history != nullptr) {
        connect(exportButtons, &ExportButtons::completed, this,
                [history = setup.history] { history->exportEnded(); });
    }
    connect(stopButton_, &QPushButton::clicked, this, [this] {
        job_->stop();
        progress_->showStopped();
    });
    collector_ = std::make_unique<ItemCollector>(
        ItemCollectorSetup{setup.items, setup.log, setup.services.marketplaceItemHost,
                           setup.services.mallItemHost, limits, setup.history});
    connect(addButton_, &QPushButton::clicked, this, &CollectionPage::addToList);
    // Creates sync_, so the connection to it has to follow.
    buildSyncMenu();
    connect(exportButtons, &ExportButtons::completed, sync_, &SyncAction::exportCompleted);
    connect(addressBox_, &QLineEdit::returnPressed, this, [this] {
        // Enter does not pass through the button, so its disabled state is checked here; otherwise
        // a second recognition could start while one is running.
        if (addButton_->isEnabled()) {
            addToList();
        }
    });
    connect(addressBox_, &AddressBox::leftButtonPressed, this,
            &CollectionPage::applyPlaceholderOnPress);
    connect(addressBox_, &AddressBox::focusLost, this,
            &CollectionPage::applyPlaceholderOnFocusLoss);
    // Typed, pasted or chosen: a job takes the box's path as it starts, for all its files.
    connect(savePathBox_, &QLineEdit::textChanged, this,
            [this](const QString& path) { job_->setSavePath(localPath(path)); });
    // Crawler threads report nothing: the view looks at the crawl a few times a second.
    auto* crawlTimer = new QTimer(this);
    connect(crawlTimer, &QTimer::timeout, this, &CollectionPage::followCrawl);
    // Every 200 ms, five times a second.
    crawlTimer->start(200);
}

// The job and the collector are ended here explicitly, while the child widgets still exist;
// QWidget's destructor deletes those only afterwards. The busy cursor belongs to the whole
// application, so a recognition still marked as running has to give it back first.
CollectionPage::~CollectionPage() {
    endRecognition();
    sync_->cancel();
    job_.reset();
    collector_.reset();
}

// Cancels the collector and the sync; a running export job is left alone.
void CollectionPage::cancelCollection() {
    collector_->cancel();
    sync_->cancel();
}

void CollectionPage::buildSyncMenu() {
    // The sync hands over its rows through this callback and learns from the result whether an
    // export really started.
    sync_ = new SyncAction(setup_, work_, this, [this](std::vector<ItemListRow> rows) {
        return exportRows(std::move(rows));
    });
    syncButton_ = button(this, "同步", QStringLiteral("同步"), {656, 2, 38, 30});
    auto* menu = new QMenu(syncButton_);
    QAction* syncAction = menu->addAction(QStringLiteral("同步店铺"));
    syncAction->setObjectName(QStringLiteral("同步店铺"));
    QAction* history = menu->addAction(QStringLiteral("店铺历史"));
    history->setObjectName(QStringLiteral("店铺历史"));
    // Opened by hand: a menu set on the button would draw an arrow over its narrow caption.
    connect(syncButton_, &QPushButton::clicked, menu, [this, menu] {
        menu->popup(syncButton_->mapToGlobal(QPoint(0, syncButton_->height())));
    });
    connect(syncAction, &QAction::triggered, this, &CollectionPage::syncShop);
    connect(history, &QAction::triggered, sync_, &SyncAction::showHistory);
    // A shop picked from the history takes the same way as a typed address: it goes into the box,
    // and the sync reads it from there.
    connect(sync_, &SyncAction::shopChosen, this, [this](const QString& address) {
        addressBox_->setText(address);
        syncShop();
    });
    // Override cursors are stacked, so each started has to be followed by exactly one finished, or
    // the application keeps the busy cursor.
    connect(sync_, &SyncAction::started, this, [this] {
        syncButton_->setEnabled(false);
        QApplication::setOverrideCursor(Qt::BusyCursor);
    });
    connect(sync_, &SyncAction::finished, this, [this] {
        syncButton_->setEnabled(true);
        QApplication::restoreOverrideCursor();
    });
}

void CollectionPage::syncShop() {
    sync_->start(addressBox_->text());
}

// Replaces the whole list with the sync's rows and starts an export of them. The old list is
// remembered before it is replaced, so that undo can bring it back. The rows change behind the
// model's back, hence the refresh before any question appears over the window. False means that no
// export started, for instance because the user declined to overwrite; the new rows stay in the
// list even then.
bool CollectionPage::exportRows(std::vector<ItemListRow> rows) {
    listActions_->rememberForUndo();
    setup_.items.replaceAll(std::move(rows));
    model_->refresh();
    return startExport();
}

void CollectionPage::selectCollectionMode(CollectionMode mode) {
    addressCaption_->setText(fromGbk(collectionModeTexts(mode).caption));
    // Without a placeholder from the mode rules, the text in the box stays as it is.
    if (const std::optional<std::string> placeholder =
            collector_->mode().selectCollectionMode(mode)) {
        addressBox_->setText(fromGbk(*placeholder));
    }
}

void CollectionPage::addToList() {
    // Text and mode are read here on the GUI thread, before the box is emptied; the pool thread
    // gets copies and never touches a widget or sees a later change of mode.
    const std::string boxText = toGbk(addressBox_->text());
    const CollectionMode mode = collector_->mode().current();
    // The focus stays in the emptied box: a disabled button would hand it on to the save path,
    // whose whole text the next typed address would replace.
    addressBox_->clear();
    addressBox_->setFocus();
    addButton_->setEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // Marks that the button and the cursor are owed a reset, which endRecognition() pays back
    // once.
    recognising_ = true;
    // The task holds a plain pointer, so the collector has to live until the task has ended; the
    // receiver passed to run() guards only the callback.
    ItemCollector* collector = collector_.get();
    work_.run(
        this,
        [collector, mode, boxText] {
            // The recognition waits for its fetches (up to 90 seconds each): never on the
            // GUI thread. The crawl it may start runs on threads of its own.
            collector->addToList(mode, boxText);
            // run() stores the result in a variable, so the work has to return something; the
            // value itself is ignored.
            return true;
        },
        [this](bool) { endRecognition(); });
}

// Reached from the finished task and from the destructor. The flag lets only the first call
// restore the cursor, as a second one would take an override cursor set by someone else, such as
// the sync's, off the stack.
void CollectionPage::endRecognition() {
    if (recognising_) {
        recognising_ = false;
        addButton_->setEnabled(true);
        QApplication::restoreOverrideCursor();
    }
}

void CollectionPage::applyPlaceholderOnPress() {
    showAddressText(boxTextOnPress(toGbk(addressBox_->text())));
}

void CollectionPage::applyPlaceholderOnFocusLoss() {
    // Unlike the rule for a press, this one depends on the collection mode, as it is at the moment
    // the focus leaves.
    showAddressText(boxTextOnFocusLoss(toGbk(addressBox_->text()), collector_->mode().current()));
}

// Sets the box only when the rule changed its text, so a character GBK lacks stays as typed.
void CollectionPage::showAddressText(const std::string& text) {
    if (text != toGbk(addressBox_->text())) {
        addressBox_->setText(fromGbk(text));
    }
}

void CollectionPage::buildAddressRows() {
    // The caption changes with the collection mode; "商品地址：" until the first is picked.
    auto* pictureBox = place(new QFrame(this), "图片框2", {7, 2, 116, 30});
    addressCaption_ =
        place(new QLabel(QStringLiteral("商品地址："), pictureBox), "透明标签1", {0, 0, 116, 30});
    addressCaption_->setAlignment(Qt::AlignCenter);
    addressBox_ = singleLine(place(new AddressBox(QStringLiteral("请输入宝贝地址"), this),
                                   "编辑框1", {122, 2, 448, 30}));
    addButton_ = button(this, "添加到列表", QStringLiteral("添加到列表"), {577, 2, 76, 30});

    auto* pathCaption =
        place(new QLabel(QStringLiteral("保存路径："), this), "画板1", {7, 37, 116, 30});
    pathCaption->setAlignment(Qt::AlignCenter);
    savePathBox_ = singleLine(place(new QLineEdit(this), "编辑框3", {122, 37, 449, 30}));
    connect(button(this, "添加到列表2", QStringLiteral("更改"), {578, 37, 76, 30}),
            &QPushButton::clicked, this, &CollectionPage::changeSavePath);
}

void CollectionPage::buildListArea() {
    auto* area = place(new QFrame(this), "图片框1", {7, 73, 687, 248});
    listView_ = place(new QTreeView(area), "超级列表框1", {-1, -1, 564, 248});
    model_ = new ItemListModel(setup_.items, this);
    // The model has to be set before the header is adjusted, because section 0 exists only once
    // the model supplies its columns.
    listView_->setModel(model_);
    listView_->setRootIsDecorated(false);
    listView_->setUniformRowHeights(true);
    listView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    listView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The title takes what the price, the address and the id leave, so none of them is hidden
    // beyond the view's right edge.
    QHeaderView* header = listView_->header();
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(40);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The call above sets every section, so the exception for the title has to come after it.
    header->setSectionResizeMode(0, QHeaderView::Stretch);

    place(new QLabel(QStringLiteral("宝贝数："), area), "标签宝贝数", {580, -2, 52, 24});
    rowCountLabel_ = place(new QLabel(QStringLiteral("0"), area), "透明标签4", {633, -2, 54, 24});
    // The lambda settles which setNum is meant, since QLabel has one for int and one for double.
    connect(model_, &ItemListModel::rowCountChanged, rowCountLabel_,
            [this](int rows) { rowCountLabel_->setNum(rows); });

    listActions_ = new ListActions(*model_, *listView_, setup_.desktop, setup_.workFolder, this);
    connect(button(area, "按钮6", QStringLiteral("删除"), {590, 20, 72, 24}), &QPushButton::clicked,
            listActions_, &ListActions::deleteSelected);
    connect(button(area, "按钮7", QStringLiteral("清空"), {590, 47, 72, 24}), &QPushButton::clicked,
            listActions_, &ListActions::clear);
    connect(button(area, "添加到列表1", QStringLiteral("导入列表"), {590, 74, 72, 24}),
            &QPushButton::clicked, listActions_, &ListActions::importList);
    connect(button(area, "按钮8", QStringLiteral("导出列表"), {590, 102, 72, 24}),
            &QPushButton::clicked, listActions_, &ListActions::exportList);

    divider(area, "画板4", {562, 129, 128, 2});
    // The three export buttons are only made here; the constructor connects them once
    // ExportButtons and the job exist.
    startButton_ = button(area, "开始", QStringLiteral("生成数据包"), {579, 139, 91, 30});
    pauseButton_ = button(area, "暂停按钮", QStringLiteral("暂停"), {579, 175, 91, 30});
    stopButton_ = button(area, "停止按钮", QStringLiteral("停止"), {579, 211, 91, 30});
}

void CollectionPage::buildLog() {
    auto* tabs = place(new QTabWidget(this), "选择夹1", {7, 326, 688, 136});
    auto* page = new TabControlPage;
    tabs->addTab(page, QStringLiteral("操作记录"));
    progress_ = new ProgressView;
    tabs->setCornerWidget(progress_, Qt::TopRightCorner);
    place(new OperationLogView(setup_.log, page->canvas()), "编辑框2", {1, 23, 686, 111});
}

const FileDialog& CollectionPage::packagePathDialog() {
    static const FileDialog kDialog{QStringLiteral("通用对话框1"),
                                    QStringLiteral("逗号分隔符文件(*.csv)|*.csv"),
                                    QStringLiteral("csv")};
    return kDialog;
}

// Setting the text emits textChanged when it differs, and that is how the job, and the kept
// session once restored, learn of the new path. Setting the job's path alone would leave the box
// out of step.
void CollectionPage::setSavePath(const QString& path) {
    savePathBox_->setText(path);
}

// Lets the user choose the package file. A cancelled dialog changes nothing. A path without any
// dot gets the extension, so "D:/data/shop" becomes "D:/data/shop.csv", while "D:/v1.2/shop" stays
// as chosen. The path is put into the box before the check, and an unusable one is cleared again
// after the message, so callers have to look at the box to see the outcome.
void CollectionPage::changeSavePath() {
    QString path =
        setup_.desktop.chooseFileToSave(window(), packagePathDialog(), savePathBox_->text());
    if (path.isEmpty()) {
        return;
    }
    // The whole path counts: a "." in a folder name is enough to add nothing.
    if (!path.contains(QLatin1Char('.'))) {
        path += QStringLiteral(".csv");
    }
    setSavePath(path);
    if (packageFolderOf(localPath(path)).filename().empty()) {
        static const UserMessage kCheckName{utf8ToGbk("请检查文件名是否正确！"), utf8ToGbk("提示")};
        setup_.desktop.showMessage(window(), kCheckName);
        // An empty path: a job refuses to start until a usable one is chosen.
        savePathBox_->clear();
    }
}

// Brings back the rows and the save path of the last session, then begins keeping the current
// ones. A second call does nothing, as kept_ is already set.
void CollectionPage::restoreKeptSession() {
    if (kept_) {
        return;
    }
    kept_ = new KeptSession(setup_.items, KeptSession::defaultFolder(), this);
    // Read before keep() is called below, so that what was kept is in hand before keeping starts
    // again.
    const KeptSession::Kept kept = kept_->read();
    if (!kept.rows.empty()) {
        setup_.items.replaceAll(kept.rows);
        model_->refresh();
        listActions_->markSaved();  // as it was kept, so it counts as saved
    }
    if (!kept.savePath.isEmpty()) {
        setSavePath(kept.savePath);
    }
    kept_->keep();
    // The signal reports only later changes, so the path as it stands is handed over once by hand.
    kept_->keepSavePath(savePathBox_->text());
    connect(savePathBox_, &QLineEdit::textChanged, kept_, &KeptSession::keepSavePath);
    // An export can be continued only with rows, a save path and the journal beside that path; if
    // one is missing, no question is asked.
    if (setup_.items.size() > 0 && !savePathBox_->text().isEmpty() &&
        std::filesystem::exists(journalPathOf(localPath(savePathBox_->text())))) {
        // Once the window is up.
        QTimer::singleShot(0, this, &CollectionPage::offerToContinue);
    }
}

// Only Yes starts the job. With another answer the list and the path stay, and the start button
// can still be used later.
void CollectionPage::offerToContinue() {
    const Desktop::Answer answer = setup_.desktop.ask(
        window(), systemMessage(Text::KeptExportQuestion, Text::Notice, setup_.items.size(),
                                toGbk(savePathBox_->text())));
    if (answer == Desktop::Answer::Yes) {
        startJob(StartMode::Resume);
    }
}

bool CollectionPage::startExport() {
    // The order counts: a refused overwrite ends here, before startJob() tells the history or
    // touches the job.
    return confirmOverwrite() && startJob(StartMode::Fresh);
}

// Returns true when the export may go on, which includes having nothing to overwrite. An empty
// path or list also passes, so that the job's own message appears instead of a question about a
// file. Yes goes on, Cancel stops, and No opens the path dialog.
bool CollectionPage::confirmOverwrite() {
    const QString shown = savePathBox_->text();
    if (shown.isEmpty() || setup_.items.size() == 0) {
        return true;
    }
    const std::filesystem::path path = localPath(shown);
    std::error_code error;
    // With its journal beside it the package is unfinished: the job asks how to go on.
    if (!std::filesystem::is_regular_file(path, error) ||
        std::filesystem::exists(journalPathOf(path), error)) {
        return true;
    }
    switch (setup_.desktop.ask(
        window(), systemMessage(Text::OverwritePackageQuestion, Text::Notice, toGbk(shown)))) {
        case Desktop::Answer::Yes:
            return true;
        case Desktop::Answer::No:
            changeSavePath();
            // A new path is asked about in its turn; the same or none leaves it.
            if (!savePathBox_->text().isEmpty() && savePathBox_->text() != shown) {
                // Asks again for each newly chosen file: if "a.csv" is declined and "b.csv" is
                // chosen but exists too, the question comes back for "b.csv". It ends on a free
                // path, a Yes, a Cancel, or an unchanged or emptied box.
                return confirmOverwrite();
            }
            return false;
        case Desktop::Answer::Cancel:
            break;
    }
    return false;
}

// Starts the job in the given mode and returns true only if it is running afterwards. A failure,
// from the check or from the job, is shown with its reason; the outcome NothingToDo returns false
// without a message from here.
bool CollectionPage::startJob(StartMode mode) {
    if (setup_.history != nullptr) {
        setup_.history->exportStarting(localPath(savePathBox_->text()));
    }
    Result<JobStart> started = JobStart::NothingToDo;
    // The values are checked before the job is called, so a bad rule value is reported without the
    // job having begun anything.
    if (const Status ready = checkBeforeExport(); !ready) {
        started = Failure{ready.reason()};
    } else {
        started = job_->start(mode);
    }
    // The job found an unfinished export and has not started. Yes resumes it, No restarts it, and
    // Cancel leaves it as it is; the second start's result then takes the place of the first.
    if (started && *started == JobStart::InterruptedExport) {
        const Desktop::Answer answer = setup_.desktop.ask(
            window(), {systemText(Text::InterruptedExportQuestion), systemText(Text::Notice)});
        if (answer == Desktop::Answer::Cancel) {
            return false;
        }
        started =
            job_->start(answer == Desktop::Answer::Yes ? StartMode::Resume : StartMode::Restart);
    }
    if (!started) {
        setup_.desktop.showMessage(window(),
                                   {utf8ToGbk(started.reason()), systemText(Text::Notice)});
    } else if (*started == JobStart::Started) {
        // The workers' reports are queued to this thread, so none comes before this.
        progress_->begin(ProgressView::Unit::Items, job_->rowsToDo());
        // The export takes over the progress view; otherwise the next timer tick would write
        // crawled pages over its item count.
        followingCrawl_ = false;
        return true;
    }
    return false;
}

// Puts the rows of the given list file in place of the current ones and resumes the export with
// them. If the file cannot be loaded, the reason is shown and no job starts. The overwrite
// question is skipped, since the job is to go on with the package already there.
void CollectionPage::retryFailed(const std::filesystem::path& list) {
    // The whole list stays one undo away.
    listActions_->rememberForUndo();
    if (const Status loaded = ItemListFile::loadInto(setup_.items, list); !loaded) {
        setup_.desktop.showMessage(window(),
                                   {systemText(Text::ListLoadFailed, utf8ToGbk(loaded.reason())),
                                    systemText(Text::Notice)});
        return;
    }
    startJob(StartMode::Resume);
}

void CollectionPage::openPackageFolder() {
    const std::filesystem::path folder = setup_.package.packageFolder();
    if (!setup_.desktop.openUrl(QUrl::fromLocalFile(fromLocalPath(folder)))) {
        setup_.desktop.showMessage(window(), systemMessage(Text::NoFolderProgram, Text::Notice,
                                                           utf8ToGbk(pathUtf8(folder))));
    }
}

// An empty Status means that nothing speaks against starting. The options are fetched anew on each
// call, so a changed price or stock rule counts from the next start.
Status CollectionPage::checkBeforeExport() const {
    if (setup_.items.size() == 0 || savePathBox_->text().isEmpty()) {
        return {};  // nothing to start, or the job's own message
    }
    // The package's folders are the job's to check, before its first download.
    return checkRuleValues(options_.exportOptions());
}

// Runs on each timer tick and shows the crawl's pages in the progress view. Nothing is shown
// before the first crawl, or while its page count is not yet known.
void CollectionPage::followCrawl() {
    const CrawlProgress crawl = collector_->crawlProgress();
    if (crawl.crawlNumber == 0 || crawl.pageCount <= 0) {
        return;
    }
    if (crawl.crawlNumber != lastCrawl_) {
        // A new crawl; a running export keeps the view.
        lastCrawl_ = crawl.crawlNumber;
        // Decided once per crawl, by whether an export is running at its first tick with a known
        // page count. If crawl 3 with 12 pages appears while the start button is disabled,
        // lastCrawl_ becomes 3 and the crawl stays unshown even after the export ends; with the
        // button enabled the view begins at 12 pages and follows.
        followingCrawl_ = startButton_->isEnabled();
        if (followingCrawl_) {
            progress_->begin(ProgressView::Unit::Pages, crawl.pageCount);
        }
    }
    if (followingCrawl_) {
        progress_->showDone(crawl.pagesDone);
    }
}

// Keeps Tab inside the page: when the next widget that would take the focus lies outside, the
// focus goes back to the address box. Moving backwards, and steps that stay on the page, are left
// to QWidget.
bool CollectionPage::focusNextPrevChild(bool next) {
    QWidget* current = QApplication::focusWidget();
    if (next && current && isAncestorOf(current)) {
        QWidget* candidate = current->nextInFocusChain();
        // Looks for the next widget that accepts Tab, is visible and is enabled. The focus chain
        // is a ring, so the walk ends at the current widget at the latest.
        while (candidate != current && !((candidate->focusPolicy() & Qt::TabFocus) &&
                                         candidate->isVisible() && candidate->isEnabled())) {
            candidate = candidate->nextInFocusChain();
        }
        if (!isAncestorOf(candidate)) {
            addressBox_->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void AddressBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit leftButtonPressed();
    }
    QLineEdit::mousePressEvent(event);
}

void AddressBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    emit focusLost();
}

}  // namespace tavelund
