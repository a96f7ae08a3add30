#pragma once
// The user's operations on the item list: the buttons "删除", "清空", "导入列表", "导出列表" and
// the context menu "列表菜单" of the list view. Each calls the engine code that owns the operation
// and shows its message; the row count follows through the model.

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/ItemList.h"

#include "shell/Desktop.h"

class QAction;
class QMenu;
class QTreeView;
class QWidget;

namespace tavelund {

class ItemListModel;

class ListActions : public QObject {
    Q_OBJECT

public:
    // The list file dialog "通用对话框2".
    static const FileDialog& listFileDialog();

    ListActions(ItemListModel& model, QTreeView& view, Desktop& desktop,
                std::filesystem::path workFolder, QWidget* window);

    // "清空": asks first when the list has changed since it was last exported, saved or loaded.
    // The list as it stood stays one undo away.
    void clear();
    // "恢复清空前的列表" (and Ctrl+Z in the list): the list as it stood before the last clear or
    // replace.
    void undo();
    // Before the list is replaced (by an import, or by the failed rows of a retry).
    void rememberForUndo();
    // The list as it stands is in a file: a list file or a package.
    void markSaved();
    // "删除", "删除选中宝贝" and the Delete key in the list: exactly the selected rows.
    void deleteSelected();
    // "导入列表": replaces the list by a list file's rows, from the folder where lists were
    // saved or loaded last.
    void importList();
    // "导出列表", "导出宝贝列表": saves the list to a list file; nothing when it is empty.
    void exportList();
    // "用浏览器打开宝贝链接": the current row's address, when it is an http or https address.
    void openCurrentRow();
    // "用表格程序打开宝贝列表": the list as temp.xls in the work folder (where packages go
    // by default), opened by the desktop; a message says where it is when nothing opens it.
    void openInSpreadsheet();
    // "复制宝贝地址", "复制宝贝名称"
    void copyAddress();
    void copyTitle();

private:
    void buildMenu();
    int currentRow() const;

    ItemListModel& model_;
    QTreeView& view_;
    Desktop& desktop_;
    std::filesystem::path workFolder_;
    QWidget* window_;
    QMenu* menu_ = nullptr;
    QAction* undoAction_ = nullptr;
    std::vector<ItemListRow> beforeLastClear_;
    std::uint64_t savedRevision_ = 0;
};

}  // namespace tavelund
