/*
 * Carries out the list operations behind the buttons, the context menu and the list's shortcut
 * keys. Operations that change the list work on the shared ItemList and then refresh the model, so
 * the view follows without waiting for its timer. Two pieces of state tie them together: the
 * revision last known to be in a file, which decides whether clearing asks first, and one copy of
 * earlier rows, which undo puts back.
 */
#include "shell/ListActions.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTreeView>
#include <QUrl>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lists/ItemListFile.h"
#include "lists/SpreadsheetFile.h"
#include "shell/Desktop.h"
#include "shell/ItemListModel.h"
#include "shell/QtText.h"
#include "shell/WebPageView.h"
#include "text/Encoding.h"
#include "text/SystemTexts.h"

namespace tavelund {
// Import and export share this one dialog, and so its name, under which the desktop remembers the
// last folder used.
const FileDialog& ListActions::listFileDialog() {
    static const FileDialog kDialog{QStringLiteral("通用对话框2"),
                                    QStringLiteral("宝贝列表文件(*.txt)|*.txt"),
                                    QStringLiteral("txt")};
    return kDialog;
}

ListActions::ListActions(ItemListModel& model, QTreeView& view, Desktop& desktop,
                         std::filesystem::path workFolder, QWidget* window)
    : QObject(window),
      model_(model),
      view_(view),
      desktop_(desktop),
      workFolder_(std::move(workFolder)),
      window_(window) {
    buildMenu();
    // The shortcut works through the view the action is added to, and only while that view itself
    // has the focus, so Delete keeps its usual meaning in text fields elsewhere in the window.
    auto* deleteKey = new QAction(&view_);
    deleteKey->setShortcut(QKeySequence::Delete);
    deleteKey->setShortcutContext(Qt::WidgetShortcut);
    connect(deleteKey, &QAction::triggered, this, &ListActions::deleteSelected);
    view_.addAction(deleteKey);
    view_.setContextMenuPolicy(Qt::CustomContextMenu);
    // The view is a scroll area, which reports the position in viewport coordinates, so the
    // viewport has to do the mapping.
    connect(&view_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(view_.viewport()->mapToGlobal(at)); });
}

void ListActions::buildMenu() {
    menu_ = new QMenu(window_);
    menu_->setObjectName(QStringLiteral("列表菜单"));
    menu_->addAction(QStringLiteral("导出宝贝列表"), this, &ListActions::exportList);
    menu_->addAction(QStringLiteral("用浏览器打开宝贝链接"), this, &ListActions::openCurrentRow);
    menu_->addAction(QStringLiteral("用表格程序打开宝贝列表"), this,
                     &ListActions::openInSpreadsheet);
    menu_->addSeparator();
    menu_->addAction(QStringLiteral("复制宝贝地址"), this, &ListActions::copyAddress);
    menu_->addAction(QStringLiteral("复制宝贝名称"), this, &ListActions::copyTitle);
    menu_->addAction(QStringLiteral("删除选中宝贝"), this, &ListActions::deleteSelected);
    menu_->addSeparator();
    // This entry is enabled only while there are rows to bring back; rememberForUndo(), undo() and
    // importList() keep the two in step.
    undoAction_ = menu_->addAction(QStringLiteral("恢复清空前的列表"), this, &ListActions::undo);
    undoAction_->setEnabled(false);
    // A separate action for the key, which stays enabled when the menu entry is not; undo()
    // therefore checks for itself that there is something to restore.
    auto* undoKey = new QAction(&view_);
    undoKey->setShortcut(QKeySequence::Undo);
    undoKey->setShortcutContext(Qt::WidgetShortcut);
    connect(undoKey, &QAction::triggered, this, &ListActions::undo);
    view_.addAction(undoKey);
}

void ListActions::clear() {
    ItemList& items = model_.items();
    if (items.size() == 0) {
        return;
    }
    // Any difference in revision counts as unsaved. Answering no, cancelling or closing the box
    // leaves the list and the undo copy as they were.
    if (items.revision() != savedRevision_ &&
        desktop_.ask(window_, systemMessage(Text::ClearUnsavedQuestion, Text::Notice,
                                            items.size())) != Desktop::Answer::Yes) {
        return;
    }
    // Must come before the clearing, which would leave nothing to copy.
    rememberForUndo();
    items.clear();
    model_.refresh();
}

// There is a single level of undo: each call drops the copy held before. Called on an empty list,
// it leaves nothing to restore and disables the menu entry.
void ListActions::rememberForUndo() {
    beforeLastClear_ = model_.items().rows();
    undoAction_->setEnabled(!beforeLastClear_.empty());
}

void ListActions::undo() {
    if (beforeLastClear_.empty()) {
        return;
    }
    // The exchange empties the copy as it hands the rows over, so a second undo does nothing, and
    // the list that was replaced is not kept.
    model_.items().replaceAll(std::exchange(beforeLastClear_, {}));
    undoAction_->setEnabled(false);
    model_.refresh();
}

void ListActions::markSaved() {
    savedRevision_ = model_.items().revision();
}

void ListActions::deleteSelected() {
    // The selection may hold an index for each cell of a row. The set reduces them to one number
    // per row, in ascending order: cells in rows 4, 4, 2 and 2 give 2 and 4.
    std::set<std::size_t> rows;
    for (const QModelIndex& index : view_.selectionModel()->selectedIndexes()) {
        rows.insert(static_cast<std::size_t>(index.row()));
    }
    if (rows.empty()) {
        return;
    }
    model_.items().removeRows({rows.begin(), rows.end()});
    model_.refresh();
}

void ListActions::importList() {
    const QString path = desktop_.chooseFileToOpen(window_, listFileDialog());
    if (path.isEmpty()) {
        return;
    }
    // Copied before loading replaces the rows, but stored for undo only on success, so a failed
    // import does not cost the user the earlier undo copy.
    const std::vector<ItemListRow> before = model_.items().rows();
    const Status loaded = ItemListFile::loadInto(model_.items(), localPath(path));
    if (loaded) {
        beforeLastClear_ = before;
        undoAction_->setEnabled(!before.empty());
        markSaved();
    }
    // Runs before the message opens, so the view behind the box already shows the result.
    model_.refresh();
    desktop_.showMessage(window_, loaded ? systemMessage(Text::ListLoaded, Text::Kindly)
                                         : systemMessage(Text::ListLoadFailed, Text::Notice,
                                                         utf8ToGbk(loaded.reason())));
}

void ListActions::exportList() {
    if (model_.items().size() == 0) {
        return;
    }
    const QString path = desktop_.chooseFileToSave(window_, listFileDialog(), {});
    if (path.isEmpty()) {
        return;
    }
    // Taken after the dialog, during which the list may have grown, and before the rows are
    // copied. A row added while the file is being written then leaves the list counted as unsaved,
    // which calling markSaved() afterwards would miss.
    const std::uint64_t revision = model_.items().revision();
    const Status saved = ItemListFile::save(localPath(path), model_.items().rows());
    if (saved) {
        savedRevision_ = revision;
    }
    desktop_.showMessage(window_, saved ? systemMessage(Text::ListSaved, Text::Information)
                                        : systemMessage(Text::ListSaveFailed, Text::Notice,
                                                        utf8ToGbk(saved.reason())));
}

// Without a current row the position is -1, for which rowAt() gives empty texts, so an empty
// address is passed on.
void ListActions::openCurrentRow() {
    openWebAddress(desktop_, window_, fromGbk(model_.rowAt(currentRow()).address));
}

// Leaves the saved revision alone: this workbook does not count as saving the list, and clear()
// still asks afterwards.
void ListActions::openInSpreadsheet() {
    const std::filesystem::path path = SpreadsheetFile::pathIn(workFolder_);
    if (const Status saved = SpreadsheetFile::save(path, model_.items().rows()); !saved) {
        desktop_.showMessage(window_, systemMessage(Text::SpreadsheetFailed, Text::Notice,
                                                    utf8ToGbk(saved.reason())));
        return;
    }
    // The program's own file, opened by whatever the desktop associates with workbooks.
    if (!desktop_.openUrl(QUrl::fromLocalFile(fromLocalPath(path)))) {
        desktop_.showMessage(window_, systemMessage(Text::NoSpreadsheetProgram, Text::Notice,
                                                    utf8ToGbk(pathUtf8(path))));
    }
}

void ListActions::copyAddress() {
    QGuiApplication::clipboard()->setText(fromGbk(model_.rowAt(currentRow()).address));
}

void ListActions::copyTitle() {
    QGuiApplication::clipboard()->setText(fromGbk(model_.rowAt(currentRow()).title));
}

int ListActions::currentRow() const {
    const QModelIndex current = view_.currentIndex();
    return current.isValid() ? current.row() : -1;
}

}  // namespace tavelund
