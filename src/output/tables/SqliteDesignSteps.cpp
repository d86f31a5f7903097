#include "output/tables/SqliteDesignSteps.h"

#include <map>

namespace output {

namespace {

std::string columnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqliteLibrary().sqlite3_column_text(statement, column);
    return text != nullptr ? reinterpret_cast<const char*>(text) : std::string();
}

// Whether the records of the table break the unique index: two of them
// with the same values, none of them Null (SQLite's unique indexes, as
// Access's, take any number of records with a Null in their columns).
// Asked before the index is made: a CREATE UNIQUE INDEX that fails leaves
// the file without a journal to undo it with.
bool breaksUnique(SqliteConnection& connection, const SqliteTable& table, const SqliteIndex& index) {
    std::string columns;
    std::string present;
    for (std::size_t i = 0; i < index.columns.size(); ++i) {
        columns += (i > 0 ? ", " : "") + index.columns[i];
        present += (i > 0 ? " AND " : "") + index.columns[i] + " IS NOT NULL";
    }
    SqliteStatement duplicate(connection, "SELECT 1 FROM " + quotedIdentifier(table.name) + " WHERE " + present +
                                              " GROUP BY " + columns + " HAVING count(*) > 1 LIMIT 1");
    return duplicate.step();
}

void makeIndexes(SqliteConnection& connection, const SqliteTable& table, std::vector<DesignProblem>& problems) {
    for (const SqliteIndex& index : table.indexes) {
        if (index.unique && breaksUnique(connection, table, index)) {
            problems.push_back({DesignProblem::Kind::BrokenUniqueIndex, table.name, index.name, 0, ""});
            connection.execute(index.plainSql);
        } else {
            connection.execute(index.sql);
        }
    }
}

void makeQueriesTable(SqliteConnection& connection, const std::vector<SqliteQuery>& queries) {
    if (queries.empty()) return;
    connection.execute(queriesTableCreate());
    SqliteStatement insert(connection, "INSERT INTO " + quotedIdentifier(kQueriesTable) + " VALUES (?, ?, ?, ?, ?)");
    const SqliteLibrary& sqlite = sqliteLibrary();
    auto bind = [&](int parameter, const std::string* text) {
        insert.check(text != nullptr ? sqlite.sqlite3_bind_text64(insert.get(), parameter, text->data(), text->size(),
                                                                  SQLITE_TRANSIENT, SQLITE_UTF8)
                                     : sqlite.sqlite3_bind_null(insert.get(), parameter));
    };
    for (const SqliteQuery& query : queries) {
        bind(1, &query.name);
        bind(2, &query.kind);
        bind(3, &query.accessSql);
        bind(4, query.view ? &*query.view : nullptr);
        bind(5, query.view ? nullptr : &query.reason);
        insert.step();
        insert.reset();
    }
}

// The references of each table with foreign keys, counted by relationship.
void checkReferences(SqliteConnection& connection, const SqliteTable& table, std::vector<DesignProblem>& problems) {
    if (table.foreignKeys.empty()) return;
    const std::string name = quotedIdentifier(table.name);
    // SQLite's number of each foreign key: its parent table and columns.
    std::map<long long, std::pair<std::string, std::vector<std::string>>> keys;
    {
        SqliteStatement list(connection, "PRAGMA foreign_key_list(" + name + ")");
        while (list.step()) {
            auto& key = keys[sqliteLibrary().sqlite3_column_int64(list.get(), 0)];
            key.first = columnText(list.get(), 2);
            key.second.push_back(columnText(list.get(), 3));
        }
    }
    auto relationOf = [&](long long id) -> std::string {
        const auto found = keys.find(id);
        if (found == keys.end()) return std::string();
        for (const SqliteForeignKey& key : table.foreignKeys)
            if (key.parent == found->second.first && key.columns == found->second.second) return key.name;
        return std::string();
    };
    std::map<long long, long long> broken;  // records by foreign key
    sqlite3_stmt* check = nullptr;
    const std::string sql = "PRAGMA foreign_key_check(" + name + ")";
    std::string failure;
    if (sqliteLibrary().sqlite3_prepare_v3(connection.handle(), sql.data(), static_cast<int>(sql.size()), 0, &check,
                                           nullptr) == SQLITE_OK) {
        int result;
        while ((result = sqliteLibrary().sqlite3_step(check)) == SQLITE_ROW)
            ++broken[sqliteLibrary().sqlite3_column_int64(check, 3)];
        if (result != SQLITE_DONE) failure = sqliteLibrary().sqlite3_errmsg(connection.handle());
    } else {
        failure = sqliteLibrary().sqlite3_errmsg(connection.handle());
    }
    sqliteLibrary().sqlite3_finalize(check);
    if (failure.empty()) {
        for (const auto& [id, records] : broken)
            problems.push_back({DesignProblem::Kind::BrokenReferences, table.name, relationOf(id), records, ""});
        return;
    }
    // SQLite checks no reference to columns without a unique index (the
    // referred table lost its key to its records): each foreign key is
    // counted here instead, as SQLite would, a record with a Null in its
    // columns referring to nothing.
    for (const SqliteForeignKey& key : table.foreignKeys) {
        std::string count = "SELECT count(*) FROM " + name + " AS c WHERE ";
        std::string match;
        for (std::size_t i = 0; i < key.columns.size(); ++i) {
            count += "c." + quotedIdentifier(key.columns[i]) + " IS NOT NULL AND ";
            match += (i > 0 ? " AND p." : "p.") + quotedIdentifier(key.parentColumns[i]) + " = c." +
                     quotedIdentifier(key.columns[i]);
        }
        count += "NOT EXISTS (SELECT 1 FROM " + quotedIdentifier(key.parent) + " AS p WHERE " + match + ")";
        SqliteStatement counted(connection, count);
        const long long records = counted.step() ? sqliteLibrary().sqlite3_column_int64(counted.get(), 0) : 0;
        if (records > 0) problems.push_back({DesignProblem::Kind::BrokenReferences, table.name, key.name, records, ""});
    }
}

}  // namespace

std::vector<std::size_t> makeViews(SqliteConnection& connection, std::vector<SqliteQuery>& queries) {
    std::vector<std::size_t> made;
    std::vector<std::size_t> pending;
    std::map<std::size_t, std::string> reasons;
    for (std::size_t q = 0; q < queries.size(); ++q)
        if (queries[q].view) pending.push_back(q);
    bool progress = true;
    while (progress && !pending.empty()) {
        progress = false;
        std::vector<std::size_t> left;
        for (const std::size_t q : pending) {
            SqliteQuery& query = queries[q];
            std::optional<std::string> failure = connection.tryExecute(query.viewSql);
            if (!failure) {
                failure = connection.tryExecute("SELECT * FROM " + quotedIdentifier(*query.view) + " LIMIT 1");
                if (failure) connection.execute("DROP VIEW " + quotedIdentifier(*query.view));
            }
            if (failure) {
                reasons[q] = *failure;
                left.push_back(q);
            } else {
                made.push_back(q);
                progress = true;
            }
        }
        pending = std::move(left);
    }
    for (const std::size_t q : pending) {
        queries[q].view.reset();
        queries[q].reason = "SQLite: " + reasons[q];
    }
    return made;
}

void completeDesign(SqliteConnection& connection, SqliteSchema& schema, std::vector<DesignProblem>& problems) {
    for (const SqliteTable& table : schema.tables) makeIndexes(connection, table, problems);
    makeViews(connection, schema.queries);
    makeQueriesTable(connection, schema.queries);
    for (const SqliteTable& table : schema.tables) checkReferences(connection, table, problems);
}

std::string sqliteDdlScript(const std::vector<std::string>& names, const SqliteDesign& design) {
    SqliteSchema schema = makeSqliteSchema(names, &design);
    std::string script;
    // The views that SQLite takes, tried in a database of the same tables.
    SqliteConnection trial(":memory:", SqliteConnection::kSmallPages);
    for (const SqliteTable& table : schema.tables) {
        if (table.create.empty()) {
            script += "-- " + table.name + ": no columns\n\n";
            continue;
        }
        if (const std::optional<std::string> refused = trial.tryExecute(table.create)) {
            // As --sqlite makes it then: the columns alone.
            const std::string plain = plainCreateTable(table.name, table.columns, table.types);
            trial.execute(plain);
            script += "-- SQLite refused the design of " + quotedIdentifier(table.name) + ": " + *refused + "\n" + plain +
                      ";\n\n";
            continue;
        }
        script += table.create + ";\n\n";
    }
    for (const SqliteTable& table : schema.tables)
        for (const SqliteIndex& index : table.indexes) {
            trial.execute(index.sql);
            script += index.sql + ";\n";
        }
    bool indexes = false;
    for (const SqliteTable& table : schema.tables) indexes = indexes || !table.indexes.empty();
    if (indexes) script += "\n";
    for (const std::size_t q : makeViews(trial, schema.queries)) script += schema.queries[q].viewSql + ";\n\n";
    if (!schema.queries.empty()) {
        script += queriesTableCreate() + ";\n";
        for (const SqliteQuery& query : schema.queries) script += queryInsert(query) + ";\n";
    }
    trial.close();
    return script;
}

}  // namespace output
