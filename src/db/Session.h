#pragma once
// A database opened once for all that one run of tabulon-export reads: its
// table list, read once, and each table read by its place in that list, so
// that one reader process serves every table and a table's name never has
// to be converted to the code page and looked up again. When a reading
// fails because its reader was lost, the session opens the database again,
// with a new reader, for what it reads next. (The window opens the database
// for each of its commands instead, as its commands always have.)

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/Design.h"
#include "db/TableReading.h"
#include "db/TableSchema.h"
#include "platform/automation/Variant.h"
#include "platform/text/CodePage.h"

namespace db {

// A table of the database's list, by its place in the engine's TableDefs.
struct TableEntry {
    std::int32_t index = 0;
    platform::Variant name;  // the engine's name (a string)
    bool user = false;       // without the engine's system-object flags

    // The name in `form`, as valueToText gives it.
    std::string text(platform::TextForm form = platform::TextForm::CodePage) const;
};

class Session {
public:
    // Opens the database at `path`; `connect` as for loadTable. Raises what
    // the engine raises.
    Session(std::string path, std::string connect);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The user tables in the engine's order.
    const std::vector<TableEntry>& userTables() const { return userTables_; }
    // The table the engine finds by `name` (in the code page): spelt exactly
    // so, else without regard to case, also among the engine's own tables.
    // Raises the engine's failure for a name it does not have.
    TableEntry find(const std::string& name);

    // Reads the table into the sink, as loadTable does; `next`, when given,
    // is the table the run reads after it, which the engine's reader makes
    // ready while this one goes to the sink.
    void loadTable(const TableEntry& table, TableSink& sink, RecordCalls calls = RecordCalls::OnReadingThread,
                   const TableEntry* next = nullptr);
    // The table's fields, as readFieldDefinitions gives them.
    std::vector<FieldDefinition> fieldDefinitions(const TableEntry& table,
                                                  platform::TextForm form = platform::TextForm::CodePage);
    // The table's design (columns with their properties, indexes).
    TableDesign design(const TableEntry& table);
    // The database's relationships and saved queries.
    std::vector<RelationDesign> relations();
    std::vector<QueryDesign> queries();
    // What of the relationships and saved queries the reader left out as
    // damaged (empty when none).
    std::string designDamage();

private:
    void open();
    // The engine's table definition of the entry, the database opened again
    // first when its reader was lost.
    platform::Variant tableDef(const TableEntry& table);
    // Notes a reader lost, when that is the failure being handled.
    void noteFailure() noexcept;

    std::string path_;
    std::string connect_;
    platform::Variant engine_;
    platform::Variant database_;
    std::vector<TableEntry> tables_;  // every table definition, in the engine's order
    std::vector<TableEntry> userTables_;
    bool lost_ = false;
};

}  // namespace db
