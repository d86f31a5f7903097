#pragma once
// Reading a database through the engine: its table list (the names of the
// user tables), and a table: the field names, the record count and every
// field of every record, handed to a sink as texts in the order the engine
// gives them. The window's grid and the command-line export are the two
// sinks.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "db/FieldType.h"
#include "platform/automation/Variant.h"
#include "platform/text/CodePage.h"

namespace db {

// What a sink takes beyond the window's cell texts. The table is read for
// no more than its sink asks for: the window's grid pays for none of it.
struct SinkNeeds {
    // The form of the texts of setHeader and setCell: the code page's bytes
    // (the window's), or UTF-8.
    platform::TextForm textForm = platform::TextForm::CodePage;
    // Each field's type (setFieldType), before the record count.
    bool fieldTypes = false;
    // Each field's value as the engine gives it (setValue), in place of its
    // cell text (setCell).
    bool values = false;
};

class TableSink {
public:
    virtual ~TableSink() = default;
    // What the sink takes; asked once, before anything else.
    virtual SinkNeeds needs() const { return {}; }
    // The number of fields, before anything else.
    virtual void setColumnCount(int fields) = 0;
    // The header text of field c (its name).
    virtual void setHeader(int c, const std::string& text) = 0;
    // The type of field c, when the sink asks for types; after the headers.
    virtual void setFieldType(int /*c*/, FieldType /*type*/) {}
    // The record count announced by the record set, before the first record.
    virtual void setRecordCount(long long records) = 0;
    // Field c of the record at `row` (1 for the first record). The sink may
    // take the text or swap it with a cleared one of its own.
    virtual void setCell(int c, int row, std::string&& text) = 0;
    // Field c of the record at `row` as the engine's value, when the sink
    // asks for values (in place of setCell). The value is the sink's to read
    // until the call returns.
    virtual void setValue(int /*c*/, int /*row*/, const platform::Variant& /*value*/) {}
    // Every field of the record at `row` has been given.
    virtual void recordDone(int row) = 0;
    // A record was left out for its value of field c, larger than the engine
    // reads (256 MB): `record` is its place in the table (1 for the first,
    // counting the records left out), `name` the field's name (in the code
    // page). Called after the last record, before tableDamaged(), for each
    // such value; largeValues() keeps them.
    virtual void valueTooLarge(long long record, int c, const std::string& name) {
        largeValues_.push_back({record, c, name});
    }
    // The table is damaged: it yielded `read` records where its definition
    // announced `recordCount` (the count as the file stores it, before it
    // was bounded; fewer or more than `read`), or the engine passed over a
    // part it could not read. Called at most once, after the last record and
    // before finish(); damage() keeps it.
    virtual void tableDamaged(long long read, long long recordCount) { damage_ = {{read, recordCount}}; }
    // Every record has been read; the record set and database are still open.
    virtual void finish() = 0;

    // Set when the table turned out damaged: records read, records announced.
    const std::optional<std::pair<long long, long long>>& damage() const { return damage_; }
    struct LargeValue {
        long long record;
        int field;
        std::string name;
    };
    const std::vector<LargeValue>& largeValues() const { return largeValues_; }

private:
    std::optional<std::pair<long long, long long>> damage_;
    std::vector<LargeValue> largeValues_;
};

// `connect`, when not empty, is given to the engine's OpenDatabase as its
// connection text (";PWD=password" for a database with a password); the
// window gives none.

// Lists the user tables of the database at `path` (the names without the
// engine's system-object flags), calling `add` with each name (in `form`) in
// the engine's order; the database is closed afterwards.
template <typename Add>
void forEachUserTable(const std::string& path, Add&& add, const std::string& connect = {},
                      platform::TextForm form = platform::TextForm::CodePage);
void forEachUserTable(const std::string& path, void (*add)(void*, std::string&&), void* context,
                      const std::string& connect = {}, platform::TextForm form = platform::TextForm::CodePage);

// Calls `visit` with the place, the Attributes and the table definition of
// each of the open database's TableDefs, in the engine's order.
void forEachTableDef(const platform::Variant& database,
                     const std::function<void(std::int32_t index, std::uint32_t attributes,
                                              const platform::Variant& tableDef)>& visit);

// Where the sink is called for the records: on the reading thread, or on a
// thread of their own (SinkThread.h) while the reading thread reads on, for
// a table of more than one of its batches.
enum class RecordCalls { OnReadingThread, OnOwnThread };

// Reads the table `tableName` of the database at `path` into the sink, then
// closes the record set and the database. The record count the sink is
// given is never below 0. Every engine object is released also when a step
// fails.
void loadTable(const std::string& path, const std::string& tableName, TableSink& sink,
               const std::string& connect = {}, RecordCalls calls = RecordCalls::OnReadingThread);

// Record set type of OpenRecordset: a table-type record set.
constexpr int kTableRecordset = 1;

// Reads the table of the engine's table definition `tableDef` into the
// sink: its fields from the definition, then its records from the record
// set that `openRecordset` opens on it, which is closed once every record
// is read (the database stays open).
void readTable(const platform::Variant& tableDef, const std::function<platform::Variant()>& openRecordset,
               TableSink& sink, RecordCalls calls = RecordCalls::OnReadingThread);

template <typename Add>
void forEachUserTable(const std::string& path, Add&& add, const std::string& connect, platform::TextForm form) {
    forEachUserTable(
        path, [](void* context, std::string&& name) { (*static_cast<Add*>(context))(std::move(name)); }, &add,
        connect, form);
}

}  // namespace db
