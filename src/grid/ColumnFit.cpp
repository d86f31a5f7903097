// Column widths fitted to the widest text of each column.

#include "grid/ColumnFit.h"

#include <algorithm>
#include <vector>

namespace grid {

namespace {
constexpr int kMinWidth = 64;
constexpr int kMargin = 10;
}  // namespace

void fitColumns(TStringGrid& grid) {
    const std::vector<int> widest = grid.widestTexts();
    for (int c = 0; c < grid.colCount(); ++c) grid.setColWidth(c, std::max(kMinWidth, widest[std::size_t(c)] + kMargin));
}

}  // namespace grid
