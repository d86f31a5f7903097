#include "output/tables/SqliteConnection.h"

#include "platform/errors/Exception.h"
#include "platform/text/CodePage.h"
#include "platform/text/MessageFormat.h"

namespace output {

namespace {

[[noreturn]] void raise(const char* message) {
    // SQLite's messages are UTF-8 (they may name a table).
    const std::string text = platform::utf8ToAnsi(message != nullptr ? message : "");
    throw platform::EWriteError(platform::formatMessage(platform::T("SQLite のデータベースを書き込めません。%s"), {text}));
}

}  // namespace

SqliteConnection::SqliteConnection(const std::string& path, std::uint32_t pageSize) {
    // No statistics of SQLite's memory, which would cost every allocation a
    // lock (possible only before SQLite starts: once, and it starts here).
    static const int unmeasured = sqliteLibrary().sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)unmeasured;
    const int opened =
        sqliteLibrary().sqlite3_open_v2(path.c_str(), &db_,
                                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (opened != SQLITE_OK) {
        const std::string message =
            db_ != nullptr ? sqliteLibrary().sqlite3_errmsg(db_) : sqliteLibrary().sqlite3_errstr(opened);
        sqliteLibrary().sqlite3_close_v2(db_);
        db_ = nullptr;
        raise(message.c_str());
    }
    sqliteLibrary().sqlite3_extended_result_codes(db_, 1);
    execute("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA locking_mode = EXCLUSIVE; "
            "PRAGMA temp_store = MEMORY; PRAGMA encoding = 'UTF-8'; PRAGMA page_size = " +
            std::to_string(pageSize));
}

SqliteConnection::~SqliteConnection() {
    if (db_ != nullptr) sqliteLibrary().sqlite3_close_v2(db_);
}

void SqliteConnection::execute(const std::string& sql) {
    char* message = nullptr;
    if (sqliteLibrary().sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return;
    const std::string text = message != nullptr ? message : sqliteLibrary().sqlite3_errmsg(db_);
    sqliteLibrary().sqlite3_free(message);
    raise(text.c_str());
}

std::optional<std::string> SqliteConnection::tryExecute(const std::string& sql) {
    char* message = nullptr;
    if (sqliteLibrary().sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return std::nullopt;
    std::string text = message != nullptr ? message : sqliteLibrary().sqlite3_errmsg(db_);
    sqliteLibrary().sqlite3_free(message);
    return text;
}

sqlite3_stmt* SqliteConnection::prepare(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqliteLibrary().sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                           &statement, nullptr) != SQLITE_OK)
        fail();
    return statement;
}

void SqliteConnection::fail() const { raise(sqliteLibrary().sqlite3_errmsg(db_)); }

void SqliteConnection::close() {
    sqlite3* db = db_;
    db_ = nullptr;
    if (sqliteLibrary().sqlite3_close(db) != SQLITE_OK) {
        const std::string message = sqliteLibrary().sqlite3_errmsg(db);
        sqliteLibrary().sqlite3_close_v2(db);
        raise(message.c_str());
    }
}

bool SqliteStatement::step() {
    const int result = sqliteLibrary().sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    connection_.fail();
}

void SqliteStatement::reset() {
    if (sqliteLibrary().sqlite3_reset(statement_) != SQLITE_OK) connection_.fail();
}

std::string quotedIdentifier(std::string_view name) {
    std::string out = "\"";
    for (const char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

}  // namespace output
