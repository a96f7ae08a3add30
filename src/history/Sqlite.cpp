/*
 * Wraps SQLite handles in owning objects and turns its result codes into Status and Result values.
 * A connection prepares statements; a statement is bound, stepped, read and, for another round,
 * reset. Binding does not report failure itself but remembers it, and the next step returns it,
 * which keeps chained calls short. Statements keep a plain pointer to their connection for error
 * texts, so they must be destroyed before it.
 */
#include "history/Sqlite.h"

#include <utility>

namespace tavelund {

// SQLite leaves the handle null when it has no memory even for the connection object, so there is
// no connection to ask for a message.
std::string sqliteReason(sqlite3* connection) {
    return connection == nullptr ? std::string("out of memory") : sqlite3_errmsg(connection);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)),
      connection_(other.connection_),
      bindStatus_(std::move(other.bindStatus_)) {}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(statement_);
}

SqliteStatement& SqliteStatement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's string may end before
    // the step. The check of `bindStatus_` keeps the first failure from being replaced by a later
    // one.
    if (sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK &&
        bindStatus_) {
        bindStatus_ = Failure{sqliteReason(connection_)};
    }
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t number) {
    if (sqlite3_bind_int64(statement_, index, number) != SQLITE_OK && bindStatus_) {
        bindStatus_ = Failure{sqliteReason(connection_)};
    }
    return *this;
}

Result<bool> SqliteStatement::step() {
    // A statement with a failed binding must not run, since that parameter would not hold the
    // value meant for it.
    if (!bindStatus_) {
        return Failure{bindStatus_.reason()};
    }
    switch (sqlite3_step(statement_)) {
        case SQLITE_ROW:
            return true;
        case SQLITE_DONE:
            return false;
        default:
            return Failure{sqliteReason(connection_)};
    }
}

Status SqliteStatement::run() {
    Result<bool> row = step();
    // Rows, if the statement gives some, are stepped over and dropped.
    while (row && *row) {
        row = step();
    }
    return row.status();
}

std::string SqliteStatement::text(int index) const {
    // The text is fetched before its size, because the fetch may convert the value and the size
    // must be that of the converted text. A NULL column reads as an empty string.
    const auto* bytes = sqlite3_column_text(statement_, index);
    return bytes == nullptr
               ? std::string()
               : std::string(reinterpret_cast<const char*>(bytes),
                             static_cast<std::size_t>(sqlite3_column_bytes(statement_, index)));
}

std::int64_t SqliteStatement::number(int index) const {
    return sqlite3_column_int64(statement_, index);
}

// Bindings can be changed only after the reset. Clearing them sets the parameters to NULL, so no
// value carries over into the next run.
void SqliteStatement::reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

Result<SqliteConnection> SqliteConnection::open(const std::filesystem::path& file, bool create,
                                                int busyMilliseconds) {
    sqlite3* connection = nullptr;
    const int flags =
        SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &connection, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still gives a handle. Its message is read first, as closing frees
        // it.
        const std::string reason = sqliteReason(connection);
        sqlite3_close(connection);
        return Failure{reason};
    }
    sqlite3_busy_timeout(connection, busyMilliseconds);
    sqlite3_extended_result_codes(connection, 1);
    return SqliteConnection(connection);
}

SqliteConnection::SqliteConnection(SqliteConnection&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)) {}

SqliteConnection::~SqliteConnection() {
    // SQLite refuses to close while statements are still open, so they have to be gone by now. A
    // moved-from connection holds null, which is ignored.
    sqlite3_close(connection_);
}

Result<SqliteStatement> SqliteConnection::prepare(std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection_, sql.data(), static_cast<int>(sql.size()), &statement,
                           nullptr) != SQLITE_OK) {
        return Failure{sqliteReason(connection_)};
    }
    return SqliteStatement(statement, connection_);
}

Status SqliteConnection::execute(const char* sql) {
    if (sqlite3_exec(connection_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return Failure{sqliteReason(connection_)};
    }
    return {};
}

Result<std::int64_t> SqliteConnection::queryNumber(const char* sql) {
    Result<SqliteStatement> statement = prepare(sql);
    if (!statement) {
        return Failure{statement.reason()};
    }
    const Result<bool> row = statement->step();
    if (!row) {
        return Failure{row.reason()};
    }
    // No row gives 0, so the caller cannot tell it from a row that holds 0.
    return *row ? statement->number(0) : 0;
}

}  // namespace tavelund
