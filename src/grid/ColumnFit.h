#pragma once
// Column widths fitted to the widest text of each column.

#include "grid/StringGrid.h"

namespace grid {

// Each column as wide as its widest text (header row included) and a margin,
// and never narrower than the default width.
void fitColumns(TStringGrid& grid);

}  // namespace grid
