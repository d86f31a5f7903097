#pragma once
// The steps of a design that come after the records (SqliteSchema.h): the
// indexes, the views, the table of queries, the check of the references;
// and the same as one script for tabulon-export --ddl sqlite.

#include <string>
#include <vector>

#include "output/tables/SqliteConnection.h"
#include "output/tables/SqliteSchema.h"
#include "output/tables/TablesFile.h"

namespace output {

// Makes the views of the queries that have one (SqliteQuery::viewSql), each
// kept only when SQLite takes it and a SELECT from it runs: a view that
// another names is tried again after the others, until a round makes none.
// A query whose view is not kept loses its view name and gets SQLite's
// reason. Returns the queries whose views were made, in the order made.
std::vector<std::size_t> makeViews(SqliteConnection& connection, std::vector<SqliteQuery>& queries);

// After the records of every table: the indexes (a unique index that the
// records break made as a plain one), the views, the table of queries, then
// the references checked; what could not be kept goes to `problems`.
void completeDesign(SqliteConnection& connection, SqliteSchema& schema, std::vector<DesignProblem>& problems);

// The SQL that --sqlite runs to make the tables `names` with `design`, as
// one script: the tables, their indexes, the views (those that SQLite takes
// in a database of these tables without records) and the table of queries
// with its rows; each statement ends with ";" and a line end.
std::string sqliteDdlScript(const std::vector<std::string>& names, const SqliteDesign& design);

}  // namespace output
