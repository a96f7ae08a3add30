#pragma once
// Work that must not hold up the window (page fetches, address recognition): it runs on a thread
// of its own pool, and its result comes back to the GUI thread. Going away cancels what still
// runs and waits for it, so nothing outlives the window that asked for it.

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <utility>

#include "net/CancelToken.h"
#include "net/Transfers.h"

namespace tavelund {

class BackgroundWork {
public:
    explicit BackgroundWork(TransferLimits limits = {}) : transfers_(std::move(limits)) {
        pool_.setMaxThreadCount(4);
    }
    ~BackgroundWork() { stop(); }
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // Network calls made by the work watch this token and go through these transfers.
    const CancelToken& cancelToken() const { return cancel_; }
    Transfers& transfers() { return transfers_; }

    // Runs `work()` on a pool thread, then `done(result)` on the GUI thread, unless `receiver`
    // is gone by then.
    template <typename Work, typename Done>
    void run(QObject* receiver, Work work, Done done) {
        QPointer<QObject> guard(receiver);
        pool_.start([guard, work = std::move(work), done = std::move(done)]() mutable {
            auto result = work();
            // This runs on a pool thread; hand the result to the GUI thread.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, done = std::move(done), result = std::move(result)]() mutable {
                    if (guard) {
                        done(std::move(result));
                    }
                },
                Qt::QueuedConnection);
        });
    }

    // Cancels the running work and waits for it.
    void stop() {
        cancel_.cancel();
        pool_.waitForDone();
    }

private:
    CancelToken cancel_;
    Transfers transfers_;
    QThreadPool pool_;
};

}  // namespace tavelund
