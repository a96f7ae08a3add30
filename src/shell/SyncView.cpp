/*
 * Builds the whole dialog in the constructor from one comparison. changesOf() picks the changes of
 * each table as pointers, addTable() draws them, and rowsOf() leads from the changes back to the
 * collected rows that the second button sends. The pointers serve only while the constructor runs;
 * what the buttons need later is copied into their handlers, so the dialog may outlive the
 * collection and comparison it was made from.
 */
#include "shell/SyncView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "history/ShopSync.h"
#include "shell/QtText.h"

namespace tavelund {
namespace {

// What changed, as the changes file names it: the field of a change, or else its kind.
QString whatChanged(const ShopChange& change) {
    // Trimmed because an empty percentage would leave "price " with its trailing space.
    if (change.kind == ChangeKind::Price) {
        const std::string percent = priceChangePercent(change.oldValue, change.newValue);
        return QStringLiteral("price %1").arg(QString::fromStdString(percent)).trimmed();
    }
    return QString::fromLatin1(change.field.empty() ? changeKindName(change.kind)
                                                    : change.field.c_str());
}

// Keeps the order of comparison.changes. The pointers lead into that vector, so they hold only as
// long as it lives unaltered.
std::vector<const ShopChange*> changesOf(const ShopComparison& comparison,
                                         std::initializer_list<ChangeKind> kinds) {
    std::vector<const ShopChange*> found;
    for (const ShopChange& change : comparison.changes) {
        if (std::ranges::find(kinds, change.kind) != kinds.end()) {
            found.push_back(&change);
        }
    }
    return found;
}

// The rows of `fresh` that one of `changes` is about.
std::vector<ItemListRow> rowsOf(const CollectedShop& fresh,
                                const std::vector<const ShopChange*>& changes) {
    std::vector<ItemListRow> rows;
    // Walking the collected rows, not the changes, gives the order collected and one row per item
    // id, the first one. Rows A, B, A with two changes about A give a single A; a change whose
    // item was not collected gives no row.
    for (const ItemListRow& row : fresh.rows) {
        if (std::ranges::any_of(
                changes, [&](const ShopChange* change) { return change->itemId == row.itemId; }) &&
            std::ranges::find(rows, row.itemId, &ItemListRow::itemId) == rows.end()) {
            rows.push_back(row);
        }
    }
    return rows;
}

// Counts the collected rows and four kinds of change; changes of the kind Changed have no number
// here and are seen in the table "有变化" alone.
QString summaryOf(const CollectedShop& fresh, const ShopComparison& comparison) {
    const ChangeCounts counts = countChanges(comparison.changes);
    return QStringLiteral(
               "%1：采集到 %2 个宝贝；新宝贝 %3 个，已下架 %4 个，重新上架 %5 个，"
               "价格变化 %6 个")
        .arg(fromGbk(fresh.address))
        .arg(fresh.rows.size())
        .arg(counts.fresh)
        .arg(counts.gone)
        .arg(counts.back)
        .arg(counts.price);
}

}  // namespace

// The layout has to exist before the first addTable(), which appends to it through layout().
SyncView::SyncView(const CollectedShop& fresh, const ShopComparison& comparison, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("同步店铺"));
    setWindowTitle(QStringLiteral("同步店铺"));
    resize(760, 620);
    auto* layout = new QVBoxLayout(this);
    auto* summary = new QLabel(summaryOf(fresh, comparison), this);
    summary->setObjectName(QStringLiteral("同步摘要"));
    summary->setWordWrap(true);
    layout->addWidget(summary);

    const std::vector<const ShopChange*> added = changesOf(comparison, {ChangeKind::New});
    // Used for the third table and for its button alike, so the button is enabled exactly when
    // that table has lines. An item with two changes takes two lines there but is exported once.
    const std::vector<const ShopChange*> changed =
        changesOf(comparison, {ChangeKind::Back, ChangeKind::Price, ChangeKind::Changed});
    addTable("新宝贝", added);
    addTable("已下架", changesOf(comparison, {ChangeKind::Gone}));
    addTable("有变化", changed);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* exportNew = new QPushButton(QStringLiteral("导出新宝贝"), this);
    exportNew->setObjectName(QStringLiteral("导出新宝贝"));
    // Goes by newRows, the rows the button sends, and not by the changes listed in the table.
    exportNew->setEnabled(!comparison.newRows.empty());
    auto* exportChanged = new QPushButton(QStringLiteral("导出变化的宝贝"), this);
    exportChanged->setObjectName(QStringLiteral("导出变化的宝贝"));
    exportChanged->setEnabled(!changed.empty());
    buttons->addWidget(exportNew);
    buttons->addWidget(exportChanged);
    layout->addLayout(buttons);

    // Both handlers hold their rows by value, fixed now, so each further click sends the same rows
    // again.
    connect(exportNew, &QPushButton::clicked, this,
            [this, rows = comparison.newRows] { emit exportNewRequested(rows); });
    connect(exportChanged, &QPushButton::clicked, this,
            [this, rows = rowsOf(fresh, changed)] { emit exportChangedRequested(rows); });
}

// Adds a caption with the number of changes and a table below it. Without changes both still
// appear: "已下架（0）" over a table with headers only.
void SyncView::addTable(const char* name, const std::vector<const ShopChange*>& changes) {
    const QString caption = QString::fromUtf8(name);
    layout()->addWidget(
        new QLabel(QStringLiteral("%1（%2）").arg(caption).arg(changes.size()), this));
    auto* table = new QTableWidget(static_cast<int>(changes.size()), 5, this);
    table->setObjectName(caption);
    table->setHorizontalHeaderLabels({QStringLiteral("宝贝ID"), QStringLiteral("标题"),
                                      QStringLiteral("变化"), QStringLiteral("原值"),
                                      QStringLiteral("新值")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    for (int row = 0; row < static_cast<int>(changes.size()); ++row) {
        const ShopChange& change = *changes[static_cast<std::size_t>(row)];
        const QStringList cells = {QString::fromStdString(change.itemId), fromGbk(change.title),
                                   whatChanged(change), fromGbk(change.oldValue),
                                   fromGbk(change.newValue)};
        for (int column = 0; column < cells.size(); ++column) {
            // The table takes ownership of the item.
            table->setItem(row, column, new QTableWidgetItem(cells[column]));
        }
    }
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Has to follow the call for all columns, which would otherwise set the title column back to
    // fitting its contents.
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Filled first: a sorting table moves a row as its cells come in.
    table->setSortingEnabled(true);
    // Item ids are compared as text, so "10" comes before "9".
    table->sortByColumn(0, Qt::AscendingOrder);
    layout()->addWidget(table);
}

}  // namespace tavelund
