// The shop history at its intended size: 100,000 items in 50 shops (one of 10,000, the others
// of 1,836 each), with one export line each. BM_CompareFreshShop reads the shop of 10,000 items
// from the history and compares a fresh collection of it (a tenth of it repriced) as sync does;
// BM_RecordCollection records a collection of 10,000 items in one transaction. The file's size
// (with its WAL) is reported as a counter.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "history/HistoryDatabase.h"
#include "history/ShopChanges.h"

namespace tavelund {
namespace {

constexpr int kShops = 50;
constexpr int kFreshItems = 10000;
constexpr int kComparedShop = 7;  // of kFreshItems; the others share the rest of 100,000

int itemsOf(int shop) {
    return shop == kComparedShop ? kFreshItems : (100000 - kFreshItems) / (kShops - 1);
}

std::string shopAddress(int shop) {
    return "http://shop" + std::to_string(shop) + ".example/search.htm";
}

CollectedShop collection(int shop, int items, int changed) {
    CollectedShop collected{shopAddress(shop), "shop", {}, true, 1700000000};
    for (int n = 0; n < items; ++n) {
        const std::string id = std::to_string(shop * 1000000 + n);
        const std::string price = n < changed ? "12.50" : "10.00";
        collected.rows.push_back({"\xB4\xBF\xC3\xDE T \xD0\xF4 " + id, price,
                                  "http://item.example/item.htm?id=" + id, id});
    }
    return collected;
}

// The history, filled once per run.
struct History {
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("history-bench-" + std::to_string(::getpid()) + ".sqlite");
    HistoryDatabase database = fill();

    HistoryDatabase fill() {
        std::filesystem::remove(file);
        Result<HistoryDatabase> opened = HistoryDatabase::open(file);
        requireDone(opened.status());
        for (int shop = 0; shop < kShops; ++shop) {
            const CollectedShop collected = collection(shop, itemsOf(shop), 0);
            requireDone(opened->recordCollection(collected));
            std::vector<ExportedLine> lines;
            for (const ItemListRow& row : collected.rows) {
                lines.push_back({row.itemId, row.title, "10.00", "100",
                                 "1627207:28320=10.00;1627207:28321=11.00;",
                                 "1627207:28320=50;1627207:28321=50;",
                                 "0123456789abcdef0123456789abcdef",
                                 "fedcba9876543210fedcba9876543210"});
            }
            requireDone(opened->recordExport("/tmp/package.csv", 1700000000, lines));
        }
        return std::move(*opened);
    }
    ~History() {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(file.string() + suffix);
        }
    }
};

History& history() {
    static History instance;
    return instance;
}

double fileMegabytes() {
    double bytes = 0;
    for (const char* suffix : {"", "-wal"}) {
        std::error_code error;
        const auto size = std::filesystem::file_size(history().file.string() + suffix, error);
        bytes += error ? 0 : static_cast<double>(size);
    }
    return bytes / 1e6;
}

void BM_CompareFreshShop(benchmark::State& state) {
    HistoryDatabase& database = history().database;
    const CollectedShop fresh = collection(kComparedShop, kFreshItems, kFreshItems / 10);
    std::size_t changes = 0;
    for (auto _ : state) {
        const auto shop = database.shop(fresh.address);
        const auto items = database.itemsOf((*shop)->id);
        const ShopComparison comparison = compareShop(*shop, *items, fresh);
        changes = comparison.changes.size();
        benchmark::DoNotOptimize(changes);
    }
    state.counters["changes"] = static_cast<double>(changes);
    state.counters["history_MB"] = fileMegabytes();
}
BENCHMARK(BM_CompareFreshShop)->Unit(benchmark::kMillisecond);

void BM_RecordCollection(benchmark::State& state) {
    HistoryDatabase& database = history().database;
    const CollectedShop fresh = collection(kComparedShop + 1, kFreshItems, kFreshItems / 10);
    for (auto _ : state) {
        requireDone(database.recordCollection(fresh));
    }
    state.counters["history_MB"] = fileMegabytes();
}
BENCHMARK(BM_RecordCollection)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavelund

BENCHMARK_MAIN();
