#pragma once
// A thin hold on SQLite: a connection and its prepared statements, each failure a Status with
// SQLite's own words. Values go into statements only through bindings, never into their text.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "text/Result.h"

namespace tavelund {

class SqliteStatement {
public:
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&&) = delete;
    SqliteStatement(const SqliteStatement&) = delete;
    ~SqliteStatement();

    // Binds parameter `index` (from 1); returns the statement for chaining.
    SqliteStatement& bind(int index, std::string_view text);
    SqliteStatement& bind(int index, std::int64_t number);
    // The next row: true when there is one, false when done; fails with SQLite's reason.
    Result<bool> step();
    // Runs to its end, for a statement that gives no rows.
    Status run();
    // After a step gave a row: its column `index` (from 0).
    std::string text(int index) const;
    std::int64_t number(int index) const;
    // Ready to run again with new bindings.
    void reset();

private:
    friend class SqliteConnection;
    SqliteStatement(sqlite3_stmt* statement, sqlite3* connection)
        : statement_(statement), connection_(connection) {}

    sqlite3_stmt* statement_;
    sqlite3* connection_;
    Status bindStatus_;  // the first binding that failed
};

class SqliteConnection {
public:
    // Opens (and with `create`, makes) the database file; waits up to `busyMilliseconds` for
    // another connection's lock before a statement fails as busy.
    static Result<SqliteConnection> open(const std::filesystem::path& file, bool create,
                                         int busyMilliseconds);

    SqliteConnection(SqliteConnection&& other) noexcept;
    SqliteConnection& operator=(SqliteConnection&&) = delete;
    SqliteConnection(const SqliteConnection&) = delete;
    ~SqliteConnection();

    // Statements of fixed text only; values are bound.
    Result<SqliteStatement> prepare(std::string_view sql);
    // One or more fixed statements that take no values (the schema, pragmas).
    Status execute(const char* sql);
    // The first column of the first row of a fixed query.
    Result<std::int64_t> queryNumber(const char* sql);

private:
    explicit SqliteConnection(sqlite3* connection) : connection_(connection) {}

    sqlite3* connection_;
};

// SQLite's words for the last failure on `connection`.
std::string sqliteReason(sqlite3* connection);

}  // namespace tavelund
