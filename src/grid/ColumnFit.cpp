// Column widths fitted to the widest text of each column.

#include "grid/ColumnFit.h"

#include <vector>

namespace grid {

namespace {
constexpr int kMinWidth = 64;
constexpr int kMargin = 10;
}  // namespace

void fitColumns(TStringGrid& grid) {
    const int cols = grid.colCount();
    std::vector<int> widths(std::size_t(cols), kMinWidth);
    grid.cells().forEachRow(0, grid.rowCount(), [&](int, const GridCells::Row& row) {
        for (int c = 0; c < cols; ++c) {
            const int t = grid.textWidth(row[c]) + kMargin;
            if (t > widths[std::size_t(c)]) widths[std::size_t(c)] = t;
        }
    });
    for (int c = 0; c < cols; ++c) grid.setColWidth(c, widths[std::size_t(c)]);
}

}  // namespace grid
