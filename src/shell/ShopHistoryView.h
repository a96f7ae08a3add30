#pragma once
// "店铺历史": the shops of the shop history, the last collected first, with the time of their last
// whole collection and the items it found; "同步" on a row asks for that shop's sync.

#include <QDialog>

#include <vector>

#include "history/HistoryDatabase.h"

namespace tavelund {

class ShopHistoryView : public QDialog {
    Q_OBJECT

public:
    explicit ShopHistoryView(const std::vector<HistoryShop>& shops, QWidget* parent = nullptr);

signals:
    // The shop's address as the history keeps it.
    void syncRequested(QString address);
};

}  // namespace tavelund
