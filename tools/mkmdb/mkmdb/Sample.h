#pragma once
// The fixed sample data of the mkmdb command and the benchmarks: a table of
// ten columns of several kinds with some empty fields, and many small tables.
// Everything is a function of the record number, so equal arguments give
// equal files.

#include "mkmdb/Database.h"
#include "mkmdb/Schema.h"
#include "mkmdb/Value.h"
#include "mkmdb/Writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mkmdb::sample {

// id Long Integer, qty Integer, price Double, ratio Single, amount Currency,
// stamp Date/Time, active Yes/No, code Text(20), note Text(255, compressed),
// remark Memo.
TableDescription bigTableDescription(std::u16string name = u"big");
// Fills `record` (resized to ten values) with record `index`, counted from 0.
void bigTableRecord(std::uint64_t index, std::vector<Value>& record);
void writeBigTable(DatabaseWriter& db, std::uint64_t records, std::u16string name = u"big");

// `count` tables named t0001, t0002, ... of three columns and three records.
void writeSmallTables(DatabaseWriter& db, std::uint32_t count);
// Tables of those names, each as the small tables above.
void writeSmallTables(DatabaseWriter& db, const std::vector<std::u16string>& names);

// A small shop with its design: Customers (an incrementing AutoNumber key,
// a Replication ID the engine makes, properties, an index of two columns),
// Orders (a relationship's own index to Customers, a default Date(), a
// validation rule) and Lines (a key of two columns, an index that ignores
// nulls), two relationships (one enforced with cascades, one not) and a
// saved query of each of the nine kinds, three records a table.
Database designDatabase();

}  // namespace mkmdb::sample
