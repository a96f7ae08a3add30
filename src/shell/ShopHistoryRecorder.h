#pragma once
// The desktop's hold on the shop history (docs/history.md): every collection its collector ends
// and the lines of every package its export writes. A history that cannot be opened or written
// is said in the operation log; collecting and exporting go on without it.

#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

#include "core/CollectedShop.h"
#include "core/ExportedLine.h"
#include "core/FrontEnd.h"
#include "history/HistoryDatabase.h"

namespace tavelund {

class ShopHistoryRecorder : public CollectionWatcher, public ExportedLineSink {
public:
    ShopHistoryRecorder(std::filesystem::path file, OperationLog& log);

    // From the collector's threads: recorded at once.
    void collectionEnded(CollectedShop collected) override;
    // From the workers' threads: kept until the job ends.
    void lineExported(ExportedLine line) override;
    // Before a job starts: the lines kept so far are dropped.
    void exportStarting(std::filesystem::path package);
    // The job ended normally: its lines are recorded when its package file is there.
    void exportEnded();

    // Where the history lives, for whoever reads it on a connection of their own.
    const std::filesystem::path& file() const { return file_; }

private:
    void record(const std::function<Status(HistoryDatabase&)>& write);

    const std::filesystem::path file_;
    OperationLog& log_;
    std::mutex mutex_;  // everything below
    std::optional<HistoryDatabase> history_;
    std::filesystem::path package_;
    std::vector<ExportedLine> lines_;
};

}  // namespace tavelund
