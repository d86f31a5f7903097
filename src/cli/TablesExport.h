#pragma once
// tabulon-export --sqlite OUT and --xlsx OUT: the tables of a database (every
// user table of its list, or those named) into one file, a SQLite database
// or an Excel workbook (output/TablesFile.h), table after table, with the
// progress line on a terminal. The file is written beside OUT and takes its
// place only when every table is in it; an existing OUT is replaced only
// with `force`. A damaged table is written as far as it could be read and
// reported on standard error; the other tables are still written. The
// SQLite database keeps the design (output/tables/SqliteSchema.h): what of
// it the records break is reported on standard error, the records kept, and
// the exit status is then the one of damage.

#include <string>
#include <vector>

namespace cli {

enum class TablesFormat { Sqlite, Workbook };

// Returns the exit status (kExitOk, or kExitDamaged when a table was
// damaged); an error is raised, with OUT as it was. `tables` and the names
// in messages are in the code page; a named table is written under the name
// the database gives it, once.
int exportTables(TablesFormat format, const std::string& output, const std::string& database,
                 const std::vector<std::string>& tables, bool force, const std::string& connect);

// tabulon-export --ddl sqlite DATABASE [TABLE...]: the SQL that --sqlite
// runs to make the tables (all, or those named), their indexes and keys,
// the views and the table of queries, as one script on standard output
// (UTF-8), which sqlite3 runs as it is. Returns the exit status as
// exportTables does.
int printSqliteDdl(const std::string& database, const std::vector<std::string>& tables, const std::string& connect);

}  // namespace cli
