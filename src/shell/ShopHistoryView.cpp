/*
 * Fills a table once, in the constructor, with one row for each shop in the order given. The list
 * is not kept, so it need not outlive the constructor. A click on a row's button sends that row's
 * address and closes the dialog as accepted.
 */
#include "shell/ShopHistoryView.h"

#include <QDateTime>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "shell/QtText.h"

namespace tavelund {
namespace {

// In the machine's own time, as the log shows times.
QString collectedAt(std::int64_t seconds) {
    // Zero stands for no time and leaves the cell blank; formatted, it would show a date around
    // the start of 1970.
    return seconds == 0 ? QString()
                        : QDateTime::fromSecsSinceEpoch(seconds).toString(
                              QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace

ShopHistoryView::ShopHistoryView(const std::vector<HistoryShop>& shops, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("店铺历史"));
    setWindowTitle(QStringLiteral("店铺历史"));
    resize(680, 360);
    auto* table = new QTableWidget(static_cast<int>(shops.size()), 5, this);
    table->setObjectName(QStringLiteral("店铺列表"));
    table->setHorizontalHeaderLabels({QStringLiteral("店铺地址"), QStringLiteral("类型"),
                                      QStringLiteral("最后采集"), QStringLiteral("宝贝数"),
                                      QString()});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    for (int row = 0; row < static_cast<int>(shops.size()); ++row) {
        const HistoryShop& shop = shops[static_cast<std::size_t>(row)];
        // Kept as a local so that the button's handler below can hold its own copy; `shops` may be
        // gone by the time of the click.
        const QString address = fromGbk(shop.address);
        table->setItem(row, 0, new QTableWidgetItem(address));
        table->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(shop.kind)));
        table->setItem(row, 2, new QTableWidgetItem(collectedAt(shop.lastCollected)));
        table->setItem(row, 3, new QTableWidgetItem(QString::number(shop.itemCount)));
        auto* sync = new QPushButton(QStringLiteral("同步"), table);
        // A list or a single item has no shop to collect again.
        sync->setEnabled(shop.kind == "shop");
        connect(sync, &QPushButton::clicked, this, [this, address] {
            // Emitted before the dialog closes, so directly connected receivers run while it is
            // still open.
            emit syncRequested(address);
            accept();
        });
        // The table takes ownership of the button, as it does of the items set above.
        table->setCellWidget(row, 4, sync);
    }
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for all columns, which would otherwise overwrite it. The address column
    // takes the width that the others leave.
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table);
}

}  // namespace tavelund
