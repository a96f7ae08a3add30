#pragma once
// The page "采集": the address row, the package path row, the item list with its buttons, the
// export buttons and the operation log.

#include <QLineEdit>
#include <QWidget>

#include <memory>
#include <vector>

#include "collect/ItemCollector.h"
#include "core/FrontEnd.h"
#include "export/ExportJob.h"
#include "shell/Desktop.h"
#include "shell/WindowSetup.h"

class QLabel;
class QPushButton;
class QTreeView;

namespace tavelund {

// The address box "编辑框1": an edit box that reports a press of the left mouse button and the
// loss of the focus, where the placeholder rules of the collection modes apply.
class AddressBox : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

signals:
    // Before the press moves the cursor.
    void leftButtonPressed();
    void focusLost();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

class BackgroundWork;
class ItemListModel;
class KeptSession;
class ListActions;
class ProgressView;
class SyncAction;

class CollectionPage : public QWidget {
    Q_OBJECT

public:
    CollectionPage(const WindowSetup& setup, const OptionsSource& options, BackgroundWork& work,
                   QWidget* parent = nullptr);
    // Stops a running job and crawl before the log and the list view go.
    ~CollectionPage() override;

    // For the window's end: the recognition's and the crawlers' fetches give up at once.
    void cancelCollection();

    // Part of the navigation: makes `mode` the collection mode and shows its caption in
    // "透明标签1"; a new mode also puts its placeholder into "编辑框1".
    void selectCollectionMode(CollectionMode mode);
    // "添加到列表": recognises the address box's text off the GUI thread; the button stays
    // disabled and the window shows a busy cursor until it is done. The box is emptied and keeps
    // the focus, ready for the next address.
    void addToList();

    // "同步店铺" of the menu "同步" beside "添加到列表": the shop in the address box synced with
    // the shop history (SyncAction.h).
    void syncShop();
    // "导出新宝贝", "导出变化的宝贝": `rows` replace the list (the list as it stood one undo
    // away) and the usual export starts; true when it started.
    bool exportRows(std::vector<ItemListRow> rows);

    // The package path dialog "通用对话框1".
    static const FileDialog& packagePathDialog();

    // Puts a path into "编辑框3" as the program sets it (at start-up and by "更改"), as typing it
    // would: a job derives its package folder, journal and retry list from the box's path as it
    // starts.
    void setSavePath(const QString& path);
    // "更改": a path from the dialog, which starts in the folder of the current path; ".csv"
    // added when the whole path holds no "."; a name without a "." leaves no package folder, so
    // it is refused and the box emptied.
    void changeSavePath();

    // Once, as the window first shows: the list and the save path an earlier run kept come
    // back, and from then on they are kept as they change. When the list's package has an
    // interrupted export, the page offers to continue it.
    void restoreKeptSession();

protected:
    // Tab past the page's last control goes round to the address box rather than out of the
    // page, whose neighbours on the other pages are hidden.
    bool focusNextPrevChild(bool next) override;

private:
    void buildAddressRows();
    void buildListArea();
    void buildSyncMenu();
    void buildLog();
    // "生成数据包", unless a ticked price or stock rule has no usable value or the package's
    // folder cannot be written: then a message says so and nothing starts. True when the job
    // started.
    bool startExport();
    // Before a fresh start into a package that is there and whole: overwrite it, choose another
    // path, or leave it. True when the export may go on.
    bool confirmOverwrite();
    // The offer of restoreKeptSession.
    void offerToContinue();
    // Starts the job as `mode` says; a fresh start that finds an earlier export of the package
    // asks whether to continue it, start over, or leave it. True when the job started.
    bool startJob(StartMode mode);
    // The completion window's retry: the list of failed items into the list, exported into the
    // same package, continuing it.
    void retryFailed(const std::filesystem::path& list);
    Status checkBeforeExport() const;
    // The completion window's "打开数据包文件夹".
    void openPackageFolder();
    // Follows the crawl that "添加到列表" started last in the progress view.
    void followCrawl();
    void applyPlaceholderOnPress();
    void applyPlaceholderOnFocusLoss();
    void showAddressText(const std::string& text);
    // The button back and the busy cursor gone, once per recognition.
    void endRecognition();

    const WindowSetup& setup_;
    const OptionsSource& options_;
    BackgroundWork& work_;
    bool recognising_ = false;

    AddressBox* addressBox_ = nullptr;    // "编辑框1"
    QLabel* addressCaption_ = nullptr;    // "透明标签1"
    QPushButton* addButton_ = nullptr;    // "添加到列表"
    QPushButton* syncButton_ = nullptr;   // "同步"
    QLineEdit* savePathBox_ = nullptr;    // "编辑框3"
    QTreeView* listView_ = nullptr;       // "超级列表框1"
    QLabel* rowCountLabel_ = nullptr;     // "透明标签4"
    QPushButton* startButton_ = nullptr;  // "开始"
    QPushButton* pauseButton_ = nullptr;  // "暂停按钮"
    QPushButton* stopButton_ = nullptr;   // "停止按钮"
    ProgressView* progress_ = nullptr;    // beside the tab "操作记录"
    int lastCrawl_ = 0;                   // the crawl seen last, 0 for none
    bool followingCrawl_ = false;         // the progress view shows that crawl

    ItemListModel* model_ = nullptr;
    ListActions* listActions_ = nullptr;
    SyncAction* sync_ = nullptr;
    KeptSession* kept_ = nullptr;
    std::unique_ptr<ExportJob> job_;
    std::unique_ptr<ItemCollector> collector_;
};

}  // namespace tavelund
