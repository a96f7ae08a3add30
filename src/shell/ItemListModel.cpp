/*
 * Feeds a table view from a snapshot of the shared item list, so painting and row lookups read the
 * copy and not the list that other threads change. Each timer tick runs refresh(), which compares
 * revisions, copies the rows when they differ and tells the view whether rows were added or the
 * whole table changed. Texts stay GBK in the snapshot and are converted when a cell is asked for.
 */
#include "shell/ItemListModel.h"

#include <algorithm>

#include "shell/QtText.h"

namespace tavelund {
namespace {

constexpr int kRefreshMilliseconds = 100;

const std::string& cell(const ItemListRow& row, int column) {
    switch (column) {
        case 0:
            return row.title;
        case 1:
            return row.price;
        case 2:
            return row.address;
        default:
            return row.itemId;
    }
}

// An empty prefix matches, so the first fill counts as an append. The size test comes first
// because std::equal would otherwise read past the end of a shorter list.
bool startsWith(const std::vector<ItemListRow>& rows, const std::vector<ItemListRow>& prefix) {
    return rows.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), rows.begin());
}

}  // namespace

ItemListModel::ItemListModel(ItemList& items, QObject* parent)
    : QAbstractTableModel(parent), items_(items) {
    connect(&timer_, &QTimer::timeout, this, &ItemListModel::refresh);
    timer_.start(kRefreshMilliseconds);
    refresh();
}

// A valid parent is a cell, and cells of a flat table have no children.
int ItemListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ItemListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 4;
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() ||
        static_cast<std::size_t>(index.row()) >= rows_.size()) {
        return {};
    }
    return fromGbk(cell(rows_[static_cast<std::size_t>(index.row())], index.column()));
}

QVariant ItemListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    static const QString kHeadings[4] = {QStringLiteral("名称"), QStringLiteral("价格"),
                                         QStringLiteral("宝贝地址"), QStringLiteral("ID")};
    return section >= 0 && section < 4 ? kHeadings[section] : QVariant();
}

// Returns a copy, which stays intact when a later refresh() replaces the snapshot.
ItemListRow ItemListModel::rowAt(int position) const {
    if (position < 0 || static_cast<std::size_t>(position) >= rows_.size()) {
        return {};
    }
    return rows_[static_cast<std::size_t>(position)];
}

void ItemListModel::refresh() {
    const std::uint64_t revision = items_.revision();
    if (revision == revision_) {
        return;
    }
    // The revision is read before the rows: a change in between only brings the next tick.
    std::vector<ItemListRow> rows = items_.rows();
    revision_ = revision;
    const int before = static_cast<int>(rows_.size());
    const int after = static_cast<int>(rows.size());
    // Growing from 3 rows to 5 announces rows 3 to 4, both ends included. If the revision moved
    // but the rows are equal, the view is told nothing.
    if (startsWith(rows, rows_)) {
        if (after > before) {
            beginInsertRows({}, before, after - 1);
            rows_ = std::move(rows);
            endInsertRows();
        }
    } else {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    if (after != before) {
        emit rowCountChanged(after);
    }
}

}  // namespace tavelund
