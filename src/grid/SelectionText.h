#pragma once
// The text that Copy puts on the clipboard for a range of the grid's cells:
// one line for each row of the range, its cells' texts as the grid shows
// them (one line each), separated by tabs, each line ended by CR LF.

#include <QString>

#include "grid/model/GridCells.h"

namespace grid {

// Columns `left` to `right` and grid rows `top` to `bottom`, all inclusive.
QString selectionText(const GridCells& cells, int left, int top, int right, int bottom);

}  // namespace grid
