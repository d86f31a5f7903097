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
};

// `tables` are the tables' names in UTF-8, in the order they are written.
// The file at `path` is there and empty (OutputFile made it). `sourceBytes`
// is the size of the database the tables come from (0 when not known),
// which chooses the pages of the file: SQLite's own for a small one.
std::unique_ptr<TablesFile> makeSqliteFile(const std::string& path, std::vector<std::string> tables,
                                           std::uint64_t sourceBytes = 0);
std::unique_ptr<TablesFile> makeWorkbookFile(const std::string& path, std::vector<std::string> tables);

}  // namespace output
