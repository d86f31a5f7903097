#pragma once
// Loading a table into the window's grid, on a worker thread.

#include <string>

#include "grid/model/GridModel.h"
#include "platform/work/Work.h"

namespace db {

// What the grid holds of the table a load read: every record, the records
// read before the user cancelled or the load failed, or those of a damaged
// table. Written by the load on the worker thread; read once the load has
// ended.
struct TableLoad {
    enum State { Loading, Complete, Damaged, Cancelled, Failed };
    State state = Loading;
    long long read = 0;       // records in the grid, a record read in part included
    long long announced = -1; // the record count the table announced; -1 before it came
};

// The text of the grid's last row after a load: "[EOF]" below a whole table,
// "[破損: M 件中 N 件]" below a damaged one, "[中断: M 件中 N 件]" after a
// cancel; empty after a failure, whose message the error display shows.
std::string endMarker(const TableLoad& load);

// Reads the table `tableName` of the database at `path` into the grid's
// model: the field names in row 0, one row per record read and the end
// marker in the last row; each record is a step of `work`, whose total is
// the record count. `connect` is the engine's connection text (the
// database's password), empty for none. Runs on the worker thread and never
// touches the model itself: every change is posted to `work`, in the order
// of the reading, with the records in blocks of rows, so that the model gets
// the rows while the table is read and, after a failure at any step, holds
// what the steps before wrote. The grid holds exactly the records read,
// whatever count the table announced: none is left out, and no row stands
// for a record that did not come. `load` says how the reading ended, also
// when it ends with an error.
void loadTableIntoGrid(const std::string& path, const std::string& tableName, const std::string& connect,
                       grid::GridModel& model, platform::Work& work, TableLoad& load);

}  // namespace db
