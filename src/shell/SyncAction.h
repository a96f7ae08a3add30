#pragma once
// "同步店铺": the shop in the address box collected again off the GUI thread into a list of its
// own, compared with the shop history (history/ShopSync.h) and shown in the sync view, whose
// buttons hand their rows to the page for the usual export. As tavelund-cli sync does, the
// collection is recorded once its new items are in a package (at once when none is new), so a
// sync whose new items were never exported finds them new again. "店铺历史" lists the shops of
// the history, each ready to sync.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/CollectedShop.h"
#include "shell/WindowSetup.h"

class QWidget;

namespace tavelund {

class BackgroundWork;

class SyncAction : public QObject {
    Q_OBJECT

public:
    // `exportRows` puts rows into the item list and starts their export: true when it started.
    using ExportRows = std::function<bool(std::vector<ItemListRow> rows)>;

    SyncAction(const WindowSetup& setup, BackgroundWork& work, QWidget* window,
               ExportRows exportRows);
    // A collection still running gives up at once.
    ~SyncAction() override;

    // Syncs the shop of `boxText`; a message says why when there is no history or it cannot be
    // read, when another sync of the shop runs, or when no item was collected.
    void start(const QString& boxText);
    // The dialog "店铺历史".
    void showHistory();
    // The page's export ended with its package written: a collection waiting for it is
    // recorded.
    void exportCompleted();
    // For the window's end: a running collection gives up at once.
    void cancel();

signals:
    // The collection has started, and has ended (before its view or its message shows).
    void started();
    void finished();
    // "同步" in "店铺历史": the shop's address for the address box, whose sync starts.
    void shopChosen(QString address);

private:
    struct Collection;
    struct Found;

    // Collects the shop of `boxText` (GBK) again and compares it with the history at `file`,
    // holding the shop's sync lock meanwhile. Off the GUI thread.
    static Result<Found> collectAndCompare(Collection& collection,
                                           const std::filesystem::path& file,
                                           const std::string& boxText);
    void show(Found found);
    void fail(const std::string& reasonUtf8);

    const WindowSetup& setup_;
    BackgroundWork& work_;
    QWidget* window_;
    ExportRows exportRows_;
    std::shared_ptr<Collection> running_;
    std::optional<CollectedShop> waiting_;  // recorded once its new items are exported
    bool exportingNew_ = false;
};

}  // namespace tavelund
