#pragma once
// The rows of the item list as the list view "超级列表框1" shows them. Crawler threads append to
// the list at any rate; the model looks at the list's revision on a short timer and takes the
// changes in one step, so the view repaints once per tick, not once per row.

#include <QAbstractTableModel>
#include <QTimer>

#include <cstdint>
#include <vector>

#include "core/ItemList.h"

namespace tavelund {

class ItemListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ItemListModel(ItemList& items, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Takes the list's current rows now; the timer calls it too. Rows appended at the end come
    // in as inserted rows, so the selection stays; any other change resets the model.
    void refresh();

    ItemList& items() const { return items_; }
    // The row as shown; empty texts for a position outside the rows.
    ItemListRow rowAt(int position) const;

signals:
    // The number of rows shown has changed.
    void rowCountChanged(int rows);

private:
    ItemList& items_;
    std::vector<ItemListRow> rows_;
    std::uint64_t revision_ = 0;
    QTimer timer_;
};

}  // namespace tavelund
