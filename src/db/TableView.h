#pragma once
// Loading a table into the window's grid.

#include <optional>
#include <string>
#include <utility>

#include "grid/StringGrid.h"
#include "platform/ui/LongWork.h"

namespace db {

// Reads the table `tableName` of the database at `path` into the grid: the
// field names in row 0, one row per record and the end marker "[EOF]" in
// the last row; each record is a step of `work`, whose total is the record
// count. Returns the damage when the table turned out damaged (records
// read, records announced); the rows that could not be read stay empty.
std::optional<std::pair<long long, long long>> loadTableIntoGrid(const std::string& path, const std::string& tableName,
                                                                 grid::TStringGrid& grid, platform::LongWork& work);

}  // namespace db
