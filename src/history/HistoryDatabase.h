#pragma once
// The shop history: every shop collected, the items each collection found, and every line each
// export put into its package (docs/history.md). One SQLite file that the desktop program and the
// command line use at once: WAL, a busy time-out, every write one transaction. A file that cannot
// be read is named in the failure and left as it is.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/CollectedShop.h"
#include "core/ExportedLine.h"
#include "core/ItemList.h"
#include "history/Sqlite.h"
#include "text/Result.h"

namespace tavelund {

struct HistoryShop {
    std::int64_t id = 0;
    std::string address;  // GBK, as collected
    std::string kind;     // "shop", "list" or "item"
    // Complete collections so far; an item the last one found carries this number.
    std::int64_t collection = 0;
    std::int64_t lastCollected = 0;  // seconds since the epoch; 0 before any
    std::int64_t itemCount = 0;      // items the last complete collection found
};

struct HistoryItem {
    std::string itemId;
    std::string title;  // GBK
    std::string price;  // the list price as the result page showed it
    std::string address;
    std::int64_t firstSeen = 0;
    std::int64_t lastSeen = 0;
    std::int64_t lastCollection = 0;  // the shop's collection that found it last
};

class HistoryDatabase {
public:
    static constexpr int kSchemaVersion = 1;
    static constexpr int kBusyMilliseconds = 10000;

    // Opens the history at `file`, making it and its folder when missing and bringing an older
    // schema up to date. Fails, naming the file, when it cannot be read or made, or was made by
    // a newer version of the program; the file is then left as it is.
    static Result<HistoryDatabase> open(const std::filesystem::path& file,
                                        int busyMilliseconds = kBusyMilliseconds);

    // Records a collection in one transaction. A complete one starts the shop's next collection
    // number, so the items it did not find count as gone; an incomplete one only refreshes the
    // items it found.
    Status recordCollection(const CollectedShop& collected);
    // Records an export into `package` with its lines, in one transaction.
    Status recordExport(const std::filesystem::path& package, std::int64_t time,
                        const std::vector<ExportedLine>& lines);

    Result<std::optional<HistoryShop>> shop(const std::string& address);
    // Every shop, the last collected first.
    Result<std::vector<HistoryShop>> shops();
    Result<std::vector<HistoryItem>> itemsOf(std::int64_t shopId);
    // The line of each item's latest export, by item id, for the items of `itemIds` ever
    // exported.
    Result<std::map<std::string, ExportedLine>> lastExportedLines(
        const std::vector<std::string>& itemIds);

    const std::filesystem::path& file() const { return file_; }

private:
    HistoryDatabase(SqliteConnection connection, std::filesystem::path file)
        : connection_(std::move(connection)), file_(std::move(file)) {}

    Status migrate();
    Status inTransaction(const std::function<Status()>& work);
    Status recordItems(std::int64_t shopId, std::int64_t collection,
                       const CollectedShop& collected);
    Status failed(const std::string& what, const std::string& reason) const;

    SqliteConnection connection_;
    std::filesystem::path file_;
};

// "<seconds>" now.
std::int64_t secondsNow();

}  // namespace tavelund
