#pragma once
// Loading a table into the window's grid, on a worker thread.

#include <optional>
#include <string>
#include <utility>

#include "grid/model/GridModel.h"
#include "platform/work/Work.h"

namespace db {

// Reads the table `tableName` of the database at `path` into the grid's
// model: the field names in row 0, one row per record and the end marker
// "[EOF]" in the last row; each record is a step of `work`, whose total is
// the record count. Runs on the worker thread and never touches the model
// itself: every change is posted to `work`, in the order of the reading,
// with the records in blocks of rows, so that the model gets the rows while
// the table is read and, after a failure at any step, holds what the steps
// before wrote. Returns the damage when the table turned out damaged
// (records read, records announced); the rows that could not be read stay
// empty.
std::optional<std::pair<long long, long long>> loadTableIntoGrid(const std::string& path, const std::string& tableName,
                                                                 grid::GridModel& model, platform::Work& work);

}  // namespace db
