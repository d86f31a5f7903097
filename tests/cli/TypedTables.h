#pragma once
// The database that the tests of --sqlite, --xlsx and --jsonl export: a
// table of every column kind with the values at their edges, a Japanese
// table, and tables and columns whose names a target must quote or change.

#include <string>

#include "mkmdb/Database.h"

namespace clitest {

// The tables, in the list's order: 全種類 (every kind), 顧客 (Japanese names),
// then the odd names: say "hi", [brackets], with space, a name of 40
// characters, Orders and ORDERS, 'quoted', History, tables.
mkmdb::Database typedTables();

// The every-kind table's columns: yes byte int long money single double
// when text memo ole bin guid dec.
constexpr int kEveryKindColumns = 14;

// A written copy of typedTables() at `path`.
void writeTypedTables(const std::string& path);

}  // namespace clitest
