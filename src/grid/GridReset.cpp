// The grid's empty shape.

#include "grid/GridReset.h"

namespace grid {

namespace {
constexpr int kResetCols = 5;
constexpr int kResetRows = 2;
}  // namespace

void resetGrid(TStringGrid& grid) {
    grid.setColCount(kResetCols);
    grid.setRowCount(kResetRows);
    for (int c = 0; c < grid.colCount(); ++c) {
        grid.setColWidth(c, TStringGrid::kDefaultColWidth);
        for (int r = 0; r < grid.rowCount(); ++r) grid.setCell(c, r, std::string_view());
    }
}

}  // namespace grid
