#pragma once
// A file that holds several tables, written one after another, each through
// a sink of its own: a SQLite database (a table each) or an Excel workbook
// (a sheet each). Both are written by their library to a path, the
// temporary file that an OutputFile (platform/files) keeps beside the
// destination, and complete only once finish() has returned: the caller
// then closes that OutputFile, which puts the file in the destination's
// place. A failure raises the program's write error; what was written is
// then of no use, and the caller discards it.
//
// Each table's sink takes the engine's values (TableSink::needs) and checks
// the records it wrote against the record count the table announced: when
// they differ and the engine said nothing of it, the table is reported
// damaged all the same (TableSink::damage).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/TableReading.h"

namespace output {

struct SqliteDesign;

// What of a database's design a file could not keep as the design has it;
// the records are all kept.
struct DesignProblem {
    enum class Kind {
        BrokenConstraints,  // records break the table's key, NOT NULL or CHECK: the table is
                            // written without those, the records kept after the others
        BrokenUniqueIndex,  // records break a unique index: made as a plain one
        BrokenReferences,   // records refer to no record of the relationship's table
        RefusedDesign,      // SQLite refused the table's design: the table is written with its columns alone
    };
    Kind kind;
    std::string table;  // in the file (UTF-8)
    std::string what;   // the index's or the relationship's name (UTF-8), if any
    long long records = 0;
    std::string detail;  // SQLite's message
};

class TablesFile {
public:
    virtual ~TablesFile() = default;
    // The sink of table `index` of the list the file was made for; the
    // tables are written in the list's order, each once.
    virtual std::unique_ptr<db::TableSink> table(std::size_t index) = 0;
    // The name under which table `index` is in the file (UTF-8): its own, or
    // one the file's rules made of it.
    virtual const std::string& nameOf(std::size_t index) const = 0;
    // Completes the file after the last table.
    virtual void finish() = 0;
    // What of the design the file could not keep (known after finish).
    virtual std::vector<DesignProblem> designProblems() const { return {}; }
};

// `tables` are the tables' names in UTF-8, in the order they are written.
// The file at `path` is there and empty (OutputFile made it). `sourceBytes`
// is the size of the database the tables come from (0 when not known),
// which chooses the pages of the file: SQLite's own for a small one.
// `design`, when given, is the tables' design (SqliteSchema.h), made with
// them: keys, foreign keys, defaults and checks in the CREATE TABLE, the
// indexes, the views and the table of queries after the last table's
// records.
std::unique_ptr<TablesFile> makeSqliteFile(const std::string& path, std::vector<std::string> tables,
                                           std::uint64_t sourceBytes = 0, const SqliteDesign* design = nullptr);
std::unique_ptr<TablesFile> makeWorkbookFile(const std::string& path, std::vector<std::string> tables);

}  // namespace output
