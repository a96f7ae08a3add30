#pragma once
// What a sync of a shop found: a summary line and three tables, "新宝贝", "已下架" and "有变化"
// (item id, title, what changed, old and new value; each sorts by any column), with the buttons
// "导出新宝贝" and "导出变化的宝贝" that hand those items' rows on for the usual export.

#include <QDialog>

#include <vector>

#include "core/CollectedShop.h"
#include "history/ShopChanges.h"

namespace tavelund {

class SyncView : public QDialog {
    Q_OBJECT

public:
    SyncView(const CollectedShop& fresh, const ShopComparison& comparison,
             QWidget* parent = nullptr);

signals:
    // "导出新宝贝": the new items' rows, in the order collected.
    void exportNewRequested(std::vector<ItemListRow> rows);
    // "导出变化的宝贝": the rows of the items back or changed, in the order collected.
    void exportChangedRequested(std::vector<ItemListRow> rows);

private:
    void addTable(const char* name, const std::vector<const ShopChange*>& changes);
};

}  // namespace tavelund
