#pragma once
// The grid's empty shape, as it stands before a table is shown.

#include "grid/StringGrid.h"

namespace grid {

// Five columns of the default width and two rows, every cell empty.
void resetGrid(TStringGrid& grid);

}  // namespace grid
