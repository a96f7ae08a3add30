#pragma once
// The user's operations on the item list: the buttons "删除", "清空", "导入列表", "导出列表" and
// the context menu "列表菜单" of the list view. Each calls the engine code that owns the operation
// and shows its message; the row count follows through the model.

#include <QObject>

#include <filesystem>

#include "shell/Desktop.h"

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

    // "清空"
    void clear();
    // "删除", "删除选中宝贝": exactly the selected rows.
    void deleteSelected();
    // "导入列表": replaces the list by a list file's rows.
    void importList();
    // "导出列表", "导出宝贝列表": saves the list to a list file; nothing when it is empty.
    void exportList();
    // "用IE打开宝贝链接": the current row's address, when it is an http or https address.
    void openCurrentRow();
    // "用EXCEL打开宝贝列表": the list as temp.xls in the work folder (where packages go
    // by default), opened by the desktop.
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
};

}  // namespace tavelund
