#pragma once
// A SQLite database being written by tabulon-export: a new file, opened
// for writing alone, with no journal (nothing there is worth rolling back:
// a file that fails is discarded whole), no waits for the disk (the file is
// synced once, before it takes its destination's place) and pages of 32 KB. Failures
// raise the program's write error with SQLite's message.

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "output/tables/TablesLibraries.h"

namespace output {

class SqliteConnection {
public:
    // Opens the file at `path`, which is there and empty, to be written in
    // pages of `pageSize` bytes (a power of two from 512 to 65,536).
    explicit SqliteConnection(const std::string& path, std::uint32_t pageSize = kLargePages);

    // Pages for a large database: a table written whole takes about a fifth
    // less time than in SQLite's 4 KB (the million-record table 0.82 s
    // against 1.05 s), for about 12 MB more memory. A small one keeps
    // SQLite's own: every table takes at least a page, and making one of
    // 32 KB for each of 500 small tables cost more than their records (and
    // made the file 16 MB where 2 MB hold it).
    static constexpr std::uint32_t kLargePages = 32768;
    static constexpr std::uint32_t kSmallPages = 4096;
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Runs statements that return no rows.
    void execute(const std::string& sql);
    // Runs statements (the rows they return are left); SQLite's message
    // when one fails, nothing when they ran.
    std::optional<std::string> tryExecute(const std::string& sql);
    // A prepared statement; the caller finalizes it.
    sqlite3_stmt* prepare(const std::string& sql);
    // Raises the write error with the connection's last message.
    [[noreturn]] void fail() const;
    // Closes the file; a failure raises the write error.
    void close();
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// A prepared statement, finalized when it goes.
class SqliteStatement {
public:
    SqliteStatement(SqliteConnection& connection, const std::string& sql)
        : connection_(connection), statement_(connection.prepare(sql)) {}
    ~SqliteStatement() { sqliteLibrary().sqlite3_finalize(statement_); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    sqlite3_stmt* get() const { return statement_; }
    SqliteConnection& connection() const { return connection_; }
    // Steps once; true when a row is there (SQLITE_ROW), false when done.
    bool step();
    // Makes the statement ready for the next values.
    void reset();
    // Raises the write error with the connection's last message.
    [[noreturn]] void fail() const { connection_.fail(); }
    // Raises when a bind call's result is not SQLITE_OK.
    void check(int result) const {
        if (result != SQLITE_OK) connection_.fail();
    }

private:
    SqliteConnection& connection_;
    sqlite3_stmt* statement_;
};

// `name` as a quoted identifier: in double quotes, each double quote doubled.
std::string quotedIdentifier(std::string_view name);

}  // namespace output
