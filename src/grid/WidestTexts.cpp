/*
 * Reads out and resets the record: columns it does not know get width 0, and clearing expects row
 * 1 next.
 */
#include "grid/WidestTexts.h"

#include <cassert>

namespace grid {

std::vector<int> WidestTexts::widths(int cols) const {
    assert(cols >= 0);
    std::vector<int> widths(widths_.begin(), widths_.begin() + std::min<std::ptrdiff_t>(cols, std::ptrdiff_t(widths_.size())));
    widths.resize(std::size_t(cols), 0);
    return widths;
}

void WidestTexts::clear() {
    end_ = 1;
    widths_.clear();
}

}  // namespace grid
