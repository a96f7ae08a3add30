/*
 * Runs a shop sync from button to history record. start() hands collectAndCompare() to the
 * background work, and its result comes back to fail() or to show(). show() either records the
 * collection at once or parks it in waiting_; the view's buttons then set exportingNew_, and
 * exportCompleted() needs both before it records. running_ refuses a second sync while one is
 * under way and gives cancel() its way to the collector.
 */
#include "shell/SyncAction.h"

#include <mutex>

#include "collect/ItemCollector.h"
#include "export/MarketplaceStages.h"
#include "history/HistoryDatabase.h"
#include "history/ShopSync.h"
#include "history/SyncLock.h"
#include "shell/BackgroundWork.h"
#include "shell/Desktop.h"
#include "shell/LogQueue.h"
#include "shell/QtText.h"
#include "shell/ShopHistoryRecorder.h"
#include "shell/ShopHistoryView.h"
#include "shell/SyncView.h"
#include "text/Encoding.h"
#include "text/SystemTexts.h"

namespace tavelund {

// A collection into a list of its own, whose end the collector tells it.
struct SyncAction::Collection : CollectionWatcher {
    explicit Collection(const WindowSetup& setup)
        : collector({items, setup.log, setup.services.marketplaceItemHost,
                     setup.services.mallItemHost, transferLimitsOf(setup.services), this}) {}

    // Keeps the result under the mutex, since the end may be reported on another thread than the
    // one that calls take(). A later call replaces the earlier result.
    void collectionEnded(CollectedShop collected) override {
        std::lock_guard lock(mutex);
        ended = std::move(collected);
    }
    // Gives a copy, or a shop without rows when no end was ever reported; collectAndCompare()
    // turns the latter into a failure.
    CollectedShop take() {
        std::lock_guard lock(mutex);
        return ended.value_or(CollectedShop{});
    }

    ItemList items;
    std::mutex mutex;
    std::optional<CollectedShop> ended;
    // Declared last, so it is built after the list, mutex and result it works with and destroyed
    // before them.
    ItemCollector collector;
};

struct SyncAction::Found {
    CollectedShop fresh;
    ShopComparison comparison;
};

// Opens the history and takes the lock before collecting, so that either failure costs no
// collection.
Result<SyncAction::Found> SyncAction::collectAndCompare(Collection& collection,
                                                        const std::filesystem::path& file,
                                                        const std::string& boxText) {
    Result<HistoryDatabase> history = HistoryDatabase::open(file);
    if (!history) {
        return Failure{history.reason()};
    }
    // A local, so every return below releases the lock, and it is held through the comparison as
    // well as the collection.
    const Result<SyncLock> lock =
        SyncLock::take(file, historyAddressOf(CollectionMode::Shop, boxText));
    if (!lock) {
        return Failure{lock.reason()};
    }
    (void)collection.collector.mode().selectCollectionMode(CollectionMode::Shop);
    collection.collector.addToList(CollectionMode::Shop, boxText);
    // Must stand between addToList() and take(): taken earlier, the result could still be the
    // empty shop.
    collection.collector.waitUntilIdle();
    CollectedShop fresh = collection.take();
    if (fresh.rows.empty()) {
        // Failure reasons are UTF-8 while the box text is GBK; fail() turns the whole reason to
        // GBK again.
        return Failure{"no item was collected from " + gbkToUtf8(boxText)};
    }
    Result<ShopComparison> compared = compareWithHistory(*history, fresh);
    if (!compared) {
        return Failure{compared.reason()};
    }
    return Found{std::move(fresh), std::move(*compared)};
}

SyncAction::SyncAction(const WindowSetup& setup, BackgroundWork& work, QWidget* window,
                       ExportRows exportRows)
    : QObject(window),
      setup_(setup),
      work_(work),
      window_(window),
      exportRows_(std::move(exportRows)) {}

// Does not wait for the worker, whose function holds its own share of the Collection and so keeps
// it alive past this object.
SyncAction::~SyncAction() {
    cancel();
}

// Leaves running_ set: start() stays refused until the work's result has come back.
void SyncAction::cancel() {
    if (running_) {
        running_->collector.cancel();
    }
}

void SyncAction::start(const QString& boxText) {
    if (running_) {
        return;
    }
    if (setup_.history == nullptr) {
        fail("the shop history is not kept");
        return;
    }
    emit started();
    running_ = std::make_shared<Collection>(setup_);
    // The work gets its own copies of the collection pointer, path and text and uses nothing of
    // this object. When the result arrives, running_ is cleared before finished(), so a slot of
    // that signal can already start the next sync.
    work_.run(
        this,
        [collection = running_, file = setup_.history->file(), text = toGbk(boxText)] {
            return collectAndCompare(*collection, file, text);
        },
        [this](Result<Found> found) {
            running_.reset();
            emit finished();
            if (!found) {
                fail(found.reason());
                return;
            }
            show(std::move(*found));
        });
}

void SyncAction::fail(const std::string& reasonUtf8) {
    const std::string reason = utf8ToGbk(reasonUtf8);
    setup_.log.write(systemText(Text::SyncFailed, reason));
    setup_.desktop.showMessage(window_,
                               {systemText(Text::SyncFailed, reason), systemText(Text::Notice)});
}

void SyncAction::show(Found found) {
    exportingNew_ = false;  // an export still running is of an earlier sync
    if (found.comparison.newRows.empty()) {
        setup_.history->collectionEnded(found.fresh);
        waiting_.reset();
    } else {
        // Replaces a collection still waiting from an earlier sync, which then stays unrecorded.
        waiting_ = found.fresh;
    }
    auto* view = new SyncView(found.fresh, found.comparison, window_);
    view->setAttribute(Qt::WA_DeleteOnClose);
    // Only the export of the new items, once started, may record the waiting collection.
    connect(view, &SyncView::exportNewRequested, this, [this](std::vector<ItemListRow> rows) {
        // False when the export did not start, so that a completion belonging to another export
        // records nothing; waiting_ stays, and the button can be pressed again.
        exportingNew_ = exportRows_(std::move(rows));
    });
    connect(view, &SyncView::exportChangedRequested, this, [this](std::vector<ItemListRow> rows) {
        exportingNew_ = false;
        exportRows_(std::move(rows));
    });
    view->show();
}

// Runs for exports of other rows too. Say 3 items are new: exporting the changed items leaves the
// flag false and the collection waiting; exporting the new ones records it and empties waiting_;
// exporting them once more finds nothing waiting, so nothing is recorded twice.
void SyncAction::exportCompleted() {
    if (exportingNew_ && waiting_) {
        setup_.history->collectionEnded(std::move(*waiting_));
        waiting_.reset();
    }
    exportingNew_ = false;
}

void SyncAction::showHistory() {
    if (setup_.history == nullptr) {
        fail("the shop history is not kept");
        return;
    }
    Result<HistoryDatabase> history = HistoryDatabase::open(setup_.history->file());
    // Carries a failed open on as a failed list, so that the one check below reports either.
    Result<std::vector<HistoryShop>> shops =
        history ? history->shops() : Result<std::vector<HistoryShop>>(Failure{history.reason()});
    if (!shops) {
        fail(shops.reason());
        return;
    }
    auto* view = new ShopHistoryView(*shops, window_);
    view->setAttribute(Qt::WA_DeleteOnClose);
    connect(view, &ShopHistoryView::syncRequested, this, &SyncAction::shopChosen);
    view->show();
}

}  // namespace tavelund
