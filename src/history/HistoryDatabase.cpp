/*
 * Keeps shops, their items, collections and exports in one SQLite file. open() reads the schema,
 * switches the file to WAL and migrates it, so the database it returns is ready for the record and
 * query methods. Each record method works inside inTransaction(), so a failure part way leaves
 * none of its rows behind. Titles and addresses are GBK in the program and UTF-8 in the tables,
 * converted when bound and again when read. A counter per shop, stamped on the items found, tells
 * which of them belong to its last complete collection.
 */
#include "history/HistoryDatabase.h"

#include <chrono>
#include <functional>
#include <system_error>

#include "text/Encoding.h"

namespace tavelund {
namespace {

// Migration i brings the schema from version i to i + 1; each sets the version it reaches in the
// same transaction, so a migration is done whole or not at all.
constexpr const char* kMigrations[] = {
    R"sql(
CREATE TABLE shops (
    id INTEGER PRIMARY KEY,
    address TEXT NOT NULL UNIQUE,
    kind TEXT NOT NULL,
    collection INTEGER NOT NULL DEFAULT 0,
    last_collected INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE items (
    shop INTEGER NOT NULL REFERENCES shops(id),
    item_id TEXT NOT NULL,
    title TEXT NOT NULL,
    list_price TEXT NOT NULL,
    address TEXT NOT NULL,
    first_seen INTEGER NOT NULL,
    last_seen INTEGER NOT NULL,
    last_collection INTEGER NOT NULL,
    PRIMARY KEY (shop, item_id)
) WITHOUT ROWID;
CREATE TABLE collections (
    shop INTEGER NOT NULL REFERENCES shops(id),
    time INTEGER NOT NULL,
    complete INTEGER NOT NULL,
    item_count INTEGER NOT NULL
);
CREATE TABLE exports (
    id INTEGER PRIMARY KEY,
    package TEXT NOT NULL,
    time INTEGER NOT NULL
);
CREATE TABLE export_lines (
    export INTEGER NOT NULL REFERENCES exports(id),
    item_id TEXT NOT NULL,
    title TEXT NOT NULL,
    price TEXT NOT NULL,
    quantity TEXT NOT NULL,
    sku_prices TEXT NOT NULL,
    sku_quantities TEXT NOT NULL,
    description_hash TEXT NOT NULL,
    pictures_hash TEXT NOT NULL,
    PRIMARY KEY (item_id, export)
) WITHOUT ROWID;
PRAGMA user_version = 1;
)sql",
};
// migrate() indexes the array by version, from 0 to kSchemaVersion - 1, so a migration added
// without raising the constant, or the reverse, must stop the build.
static_assert(std::size(kMigrations) == HistoryDatabase::kSchemaVersion);

std::string utf8(const std::string& gbk) {
    return gbkToUtf8(gbk);
}

}  // namespace

// Wall-clock time in whole seconds; it can step backwards when the machine's clock is set.
std::int64_t secondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Result<HistoryDatabase> HistoryDatabase::open(const std::filesystem::path& file,
                                              int busyMilliseconds) {
    const auto unreadable = [&file](const std::string& reason) {
        return Failure{"the shop history " + pathUtf8(file) + " cannot be used: " + reason +
                       " (the file is left as it is; give another with --history, or move it "
                       "away to start a new history)"};
    };
    // A folder that cannot be made is not reported here: opening the file in it fails next and
    // gives the reason.
    std::error_code error;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), error);
    }
    Result<SqliteConnection> connection = SqliteConnection::open(file, true, busyMilliseconds);
    if (!connection) {
        return unreadable(connection.reason());
    }
    HistoryDatabase history(std::move(*connection), file);
    // Reading the schema is what finds a file that is no database, before anything is written.
    if (const Result<std::int64_t> tables =
            history.connection_.queryNumber("SELECT count(*) FROM sqlite_master");
        !tables) {
        return unreadable(tables.reason());
    }
    // WAL lets other connections read while one writes. SQLite cannot enter this mode inside a
    // transaction, so it is set before migrate() begins one.
    if (const Result<std::int64_t> mode =
            history.connection_.queryNumber("PRAGMA journal_mode = WAL");
        !mode) {
        return unreadable(mode.reason());
    }
    if (const Status migrated = history.migrate(); !migrated) {
        return unreadable(migrated.reason());
    }
    return history;
}

// A new file reports user_version 0, so the loop runs kMigrations[0], which makes the tables and
// sets 1. A file already at kSchemaVersion passes through without a transaction.
Status HistoryDatabase::migrate() {
    const Result<std::int64_t> version = connection_.queryNumber("PRAGMA user_version");
    if (!version) {
        return version.status();
    }
    // The tables of a higher version are unknown here, so such a file is refused before any record
    // is written into it.
    if (*version > kSchemaVersion) {
        return Failure{"it was made by a newer version of the program (schema " +
                       std::to_string(*version) + ", this one knows up to " +
                       std::to_string(kSchemaVersion) + ")"};
    }
    for (std::int64_t from = *version; from < kSchemaVersion; ++from) {
        // Another program may have migrated meanwhile: the version is read again inside.
        const Status done = inTransaction([&]() -> Status {
            const Result<std::int64_t> now = connection_.queryNumber("PRAGMA user_version");
            if (!now) {
                return now.status();
            }
            // BEGIN IMMEDIATE holds the write lock, so this second reading cannot go stale. If
            // another program has done the step, `now` is past `from`: the step counts as an empty
            // success and the loop goes on to the next.
            return *now == from ? connection_.execute(kMigrations[from]) : Status();
        });
        if (!done) {
            return done;
        }
    }
    return {};
}

// Runs `work` between BEGIN IMMEDIATE and COMMIT; a failed Status from `work` undoes everything it
// wrote. The write lock is taken at the start, so a busy database shows before any work is done
// and not at the first write. SQLite transactions do not nest, so `work` must not call this again.
Status HistoryDatabase::inTransaction(const std::function<Status()>& work) {
    if (const Status begun = connection_.execute("BEGIN IMMEDIATE"); !begun) {
        return begun;
    }
    Status done = work();
    if (done) {
        done = connection_.execute("COMMIT");
    }
    // Reached after a failed COMMIT too, which can leave the transaction open. The rollback's own
    // result is dropped so that the caller gets the first error.
    if (!done) {
        (void)connection_.execute("ROLLBACK");
    }
    return done;
}

Status HistoryDatabase::failed(const std::string& what, const std::string& reason) const {
    return Failure{what + " could not be recorded in the shop history " + pathUtf8(file_) + ": " +
                   reason};
}

Status HistoryDatabase::recordCollection(const CollectedShop& collected) {
    const Status done = inTransaction([&]() -> Status {
        // RETURNING gives the id and counter in one step for a new shop (counter 0, the column's
        // default) and for a known one alike.
        Result<SqliteStatement> upsert = connection_.prepare(
            "INSERT INTO shops (address, kind) VALUES (?1, ?2) "
            "ON CONFLICT (address) DO UPDATE SET kind = excluded.kind "
            "RETURNING id, collection");
        if (!upsert) {
            return upsert.status();
        }
        upsert->bind(1, utf8(collected.address)).bind(2, collected.kind);
        const Result<bool> row = upsert->step();
        if (!row || !*row) {
            return Failure{row ? "the shop was not stored" : row.reason()};
        }
        const std::int64_t shopId = upsert->number(0);
        // Only a complete collection moves the counter. With the shop at 4, a complete one stamps
        // its items 5, and items it did not find stay at 4 and drop out of the shop's count. A
        // partial one stamps 4 again, so its finds join the earlier ones and nothing drops out.
        const std::int64_t collection = upsert->number(1) + (collected.complete ? 1 : 0);
        // Both columns are read before this call, since a SQLite row is gone once its statement is
        // stepped on or reset.
        if (const Status rest = upsert->run(); !rest) {
            return rest;
        }
        if (collected.complete) {
            Result<SqliteStatement> update = connection_.prepare(
                "UPDATE shops SET collection = ?2, last_collected = ?3 WHERE id = ?1");
            if (!update) {
                return update.status();
            }
            if (const Status ran =
                    update->bind(1, shopId).bind(2, collection).bind(3, collected.time).run();
                !ran) {
                return ran;
            }
        }
        return recordItems(shopId, collection, collected);
    });
    return done ? done : failed("the collection of " + utf8(collected.address), done.reason());
}

// Writes the items and then the log row of one collection; it begins no transaction itself and
// relies on the one recordCollection() holds.
Status HistoryDatabase::recordItems(std::int64_t shopId, std::int64_t collection,
                                    const CollectedShop& collected) {
    // An insert puts ?6 in both first_seen and last_seen, while the conflict branch leaves
    // first_seen out. An item found at time 100 and again at 200 thus ends with 100 and 200.
    Result<SqliteStatement> item = connection_.prepare(
        "INSERT INTO items (shop, item_id, title, list_price, address, first_seen, last_seen, "
        "last_collection) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6, ?7) "
        "ON CONFLICT (shop, item_id) DO UPDATE SET title = excluded.title, "
        "list_price = excluded.list_price, address = excluded.address, "
        "last_seen = excluded.last_seen, last_collection = excluded.last_collection");
    if (!item) {
        return item.status();
    }
    std::int64_t stored = 0;
    for (const ItemListRow& row : collected.rows) {
        // A row without an id cannot be followed from one collection to the next.
        if (row.itemId.empty()) {
            continue;
        }
        // One prepared statement serves all rows, and SQLite refuses new bindings on a stepped
        // statement until it is reset.
        item->reset();
        item->bind(1, shopId)
            .bind(2, row.itemId)
            .bind(3, utf8(row.title))
            .bind(4, utf8(row.price))
            .bind(5, utf8(row.address))
            .bind(6, collected.time)
            .bind(7, collection);
        if (const Status ran = item->run(); !ran) {
            return ran;
        }
        // Counts rows written, so an id listed twice adds 2 here while the table holds one item.
        ++stored;
    }
    // Partial collections are logged as well, with complete = 0 and the number of rows they
    // stored.
    Result<SqliteStatement> log = connection_.prepare(
        "INSERT INTO collections (shop, time, complete, item_count) VALUES (?1, ?2, ?3, ?4)");
    if (!log) {
        return log.status();
    }
    return log->bind(1, shopId)
        .bind(2, collected.time)
        .bind(3, std::int64_t{collected.complete})
        .bind(4, stored)
        .run();
}

// The export's own row goes in first because each line carries its id. An empty `lines` still
// records the export.
Status HistoryDatabase::recordExport(const std::filesystem::path& package, std::int64_t time,
                                     const std::vector<ExportedLine>& lines) {
    const Status done = inTransaction([&]() -> Status {
        Result<SqliteStatement> exportRow =
            connection_.prepare("INSERT INTO exports (package, time) VALUES (?1, ?2) RETURNING id");
        if (!exportRow) {
            return exportRow.status();
        }
        exportRow->bind(1, pathUtf8(package)).bind(2, time);
        const Result<bool> row = exportRow->step();
        if (!row || !*row) {
            return Failure{row ? "the export was not stored" : row.reason()};
        }
        const std::int64_t exportId = exportRow->number(0);
        if (const Status rest = exportRow->run(); !rest) {
            return rest;
        }
        // The key is (item_id, export): an item occurring twice in this export keeps its last
        // line, and its lines from earlier exports stay as they are.
        Result<SqliteStatement> line = connection_.prepare(
            "INSERT OR REPLACE INTO export_lines (export, item_id, title, price, quantity, "
            "sku_prices, sku_quantities, description_hash, pictures_hash) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
        if (!line) {
            return line.status();
        }
        for (const ExportedLine& exported : lines) {
            line->reset();
            // Id, price, quantity and hashes are bound as they stand, the other texts as UTF-8.
            // lastExportedLines() has to convert back exactly the same columns.
            line->bind(1, exportId)
                .bind(2, exported.itemId)
                .bind(3, utf8(exported.title))
                .bind(4, exported.price)
                .bind(5, exported.quantity)
                .bind(6, utf8(exported.skuPrices))
                .bind(7, utf8(exported.skuQuantities))
                .bind(8, exported.descriptionHash)
                .bind(9, exported.picturesHash);
            if (const Status ran = line->run(); !ran) {
                return ran;
            }
        }
        return {};
    });
    return done ? done : failed("the export into " + pathUtf8(package), done.reason());
}

namespace {

// Reads by position, so the column order here and in shopQuery() must change together.
HistoryShop shopOf(const SqliteStatement& row) {
    return {row.number(0), utf8ToGbk(row.text(1)), row.text(2),
            row.number(3), row.number(4),          row.number(5)};
}

// A shop and the items its last complete collection found.
std::string shopQuery(std::string_view rest) {
    // The item count is worked out at each query, not stored. A shop with no complete collection
    // yet has counter 0, as do the items of its partial ones, so those are counted. `rest` joins
    // the SQL as it stands; values belong in bound parameters such as ?1.
    return std::string(
               "SELECT id, address, kind, collection, last_collected, "
               "(SELECT count(*) FROM items WHERE items.shop = shops.id "
               "AND items.last_collection = shops.collection) FROM shops ") +
           std::string(rest);
}

}  // namespace

// An unknown address is a success holding nullopt; a Failure means the query itself went wrong.
// The address column is UNIQUE, so one step is enough.
Result<std::optional<HistoryShop>> HistoryDatabase::shop(const std::string& address) {
    Result<SqliteStatement> query = connection_.prepare(shopQuery("WHERE address = ?1"));
    if (!query) {
        return Failure{query.reason()};
    }
    query->bind(1, utf8(address));
    const Result<bool> row = query->step();
    if (!row) {
        return Failure{row.reason()};
    }
    return *row ? std::optional(shopOf(*query)) : std::nullopt;
}

// Latest complete collection first. Shops that never had one keep last_collected at 0 and so come
// after those with a later time; the id settles ties.
Result<std::vector<HistoryShop>> HistoryDatabase::shops() {
    Result<SqliteStatement> query =
        connection_.prepare(shopQuery("ORDER BY last_collected DESC, id"));
    if (!query) {
        return Failure{query.reason()};
    }
    std::vector<HistoryShop> shops;
    Result<bool> row = query->step();
    for (; row && *row; row = query->step()) {
        shops.push_back(shopOf(*query));
    }
    // The loop ends both at the last row and on an error; without this check a list cut short
    // would pass for a whole one.
    if (!row) {
        return Failure{row.reason()};
    }
    return shops;
}

// Gives all items ever stored for the shop, also those its last complete collection missed;
// last_collection tells them apart. The order is left open, and an unknown id gives an empty list.
Result<std::vector<HistoryItem>> HistoryDatabase::itemsOf(std::int64_t shopId) {
    Result<SqliteStatement> query = connection_.prepare(
        "SELECT item_id, title, list_price, address, first_seen, last_seen, last_collection "
        "FROM items WHERE shop = ?1");
    if (!query) {
        return Failure{query.reason()};
    }
    query->bind(1, shopId);
    std::vector<HistoryItem> items;
    Result<bool> row = query->step();
    for (; row && *row; row = query->step()) {
        items.push_back({query->text(0), utf8ToGbk(query->text(1)), utf8ToGbk(query->text(2)),
                         utf8ToGbk(query->text(3)), query->number(4), query->number(5),
                         query->number(6)});
    }
    if (!row) {
        return Failure{row.reason()};
    }
    return items;
}

// Looks up one line per id. An item that was never exported gets no entry in the map, which is not
// a failure.
Result<std::map<std::string, ExportedLine>> HistoryDatabase::lastExportedLines(
    const std::vector<std::string>& itemIds) {
    // The highest export id counts as the latest, not the recorded time: an item in exports 3 and
    // 7 gives its line from 7. The key starts with item_id and then export, so each lookup is a
    // short index search.
    Result<SqliteStatement> query = connection_.prepare(
        "SELECT title, price, quantity, sku_prices, sku_quantities, description_hash, "
        "pictures_hash FROM export_lines WHERE item_id = ?1 ORDER BY export DESC LIMIT 1");
    if (!query) {
        return Failure{query.reason()};
    }
    std::map<std::string, ExportedLine> lines;
    for (const std::string& itemId : itemIds) {
        query->reset();
        query->bind(1, itemId);
        const Result<bool> row = query->step();
        if (!row) {
            return Failure{row.reason()};
        }
        if (*row) {
            lines[itemId] = {itemId,
                             utf8ToGbk(query->text(0)),
                             query->text(1),
                             query->text(2),
                             utf8ToGbk(query->text(3)),
                             utf8ToGbk(query->text(4)),
                             query->text(5),
                             query->text(6)};
        }
    }
    return lines;
}

}  // namespace tavelund
