// Column widths fitted to the widest text of each column.

#include "grid/ColumnFit.h"

namespace grid {

namespace {
constexpr int kMinWidth = 64;
constexpr int kMargin = 10;
}  // namespace

void fitColumns(TStringGrid& grid) {
    for (int c = 0; c < grid.colCount(); ++c) {
        int w = kMinWidth;
        for (int r = 0; r < grid.rowCount(); ++r) {
            const int t = grid.textWidth(grid.cell(c, r)) + kMargin;
            if (t > w) w = t;
        }
        grid.setColWidth(c, w);
    }
}

}  // namespace grid
