#pragma once
// Reading a database through the engine: its table list (the names of the
// user tables), and a table: the field names, the record count and every
// field of every record, handed to a sink as texts in the order the engine
// gives them. The window's grid and the command-line export are the two
// sinks.

#include <optional>
#include <string>
#include <utility>

namespace db {

class TableSink {
public:
    virtual ~TableSink() = default;
    // The number of fields, before anything else.
    virtual void setColumnCount(int fields) = 0;
    // The header text of field c (its name).
    virtual void setHeader(int c, const std::string& text) = 0;
    // The record count announced by the record set, before the first record.
    virtual void setRecordCount(long long records) = 0;
    // Field c of the record at `row` (1 for the first record). The sink may
    // take the text or swap it with a cleared one of its own.
    virtual void setCell(int c, int row, std::string&& text) = 0;
    // Every field of the record at `row` has been given.
    virtual void recordDone(int row) = 0;
    // The table is damaged: it yielded `read` records where its record set
    // announced `recordCount` (the count as given, before it was bounded),
    // or the engine passed over a part it could not read. Called at most
    // once, after the last record and before finish(); damage() keeps it.
    virtual void tableDamaged(long long read, long long recordCount) { damage_ = {{read, recordCount}}; }
    // Every record has been read; the record set and database are still open.
    virtual void finish() = 0;

    // Set when the table turned out damaged: records read, records announced.
    const std::optional<std::pair<long long, long long>>& damage() const { return damage_; }

private:
    std::optional<std::pair<long long, long long>> damage_;
};

// `connect`, when not empty, is given to the engine's OpenDatabase as its
// connection text (";PWD=password" for a database with a password); the
// window gives none.

// Lists the user tables of the database at `path` (the names without the
// engine's system-object flags), calling `add` with each name in the
// engine's order; the database is closed afterwards.
template <typename Add>
void forEachUserTable(const std::string& path, Add&& add, const std::string& connect = {});
void forEachUserTable(const std::string& path, void (*add)(void*, std::string&&), void* context,
                      const std::string& connect = {});

// Reads the table `tableName` of the database at `path` into the sink, then
// closes the record set and the database. A record count below 0 is
// damage and sizes nothing (the sink is given 0). Every engine object is released
// also when a step fails.
void loadTable(const std::string& path, const std::string& tableName, TableSink& sink,
               const std::string& connect = {});

template <typename Add>
void forEachUserTable(const std::string& path, Add&& add, const std::string& connect) {
    forEachUserTable(
        path, [](void* context, std::string&& name) { (*static_cast<Add*>(context))(std::move(name)); }, &add,
        connect);
}

}  // namespace db
