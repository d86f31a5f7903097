#pragma once
// Databases that the engine's tests write for themselves with mkmdb.

#include <string>

#include "mkmdb/Database.h"

namespace jettest {

// Beside the system tables of every database: "Table1" (A, B Text; C Byte;
// D Integer; E Long Integer; F Double; G Date/Time; H Currency; I Yes/No)
// with two records, "Table2" (column1) with none, "Table3" (id, data) with
// three, and "Notes" (id, a memo) with one, "some data".
mkmdb::Database smallDatabase();
// Writes it (or `database`) to `path` and returns its bytes.
std::string writeDatabase(const std::string& path, const mkmdb::Database& database = smallDatabase());

// The tables of the small database, in the engine's order.
inline constexpr int kSmallDatabaseTables = 9;

}  // namespace jettest
