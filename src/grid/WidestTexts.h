#pragma once
// The width of the widest text of each column over the grid's data rows
// from row 1 on, kept as rows come: a table's rows are measured as the load
// puts them, while the rest of the table is still read, so that fitting the
// columns once the load has ended has only the rows after them and the
// header row left to measure. The record holds rows 1 to end() - 1; any
// other change to the grid's rows, or to how texts are measured, starts it
// over.

#include <algorithm>
#include <cassert>
#include <string_view>
#include <vector>

#include "grid/model/GridCells.h"

namespace grid {

class WidestTexts {
public:
    // Grid rows 1 to end() - 1 are in the record.
    int end() const { return end_; }
    // The widest text of each of `cols` columns over the rows in the record
    // (0 for a column without any).
    std::vector<int> widths(int cols) const;
    // Forgets every row.
    void clear();
    // Rows first to end - 1 of `cells` have come: they join the record when
    // they continue it; rows anywhere else start it over.
    template <typename Measure>
    void add(const GridCells& cells, int first, int end, Measure&& measure);

    // Widens widths[c] to the width of each text of column c in rows first
    // to end - 1, as `measure` gives it.
    template <typename Measure>
    static void measureRows(const GridCells& cells, int first, int end, std::vector<int>& widths, Measure&& measure);

private:
    int end_ = 1;
    std::vector<int> widths_;
};

template <typename Measure>
void WidestTexts::add(const GridCells& cells, int first, int end, Measure&& measure) {
    // Data rows of the grid (row 0 is the header's).
    assert(first >= 1 && first <= end && end <= cells.rows());
    if (first != end_) {
        clear();
        if (first != end_) return;
    }
    if (widths_.size() < std::size_t(cells.cols())) widths_.resize(std::size_t(cells.cols()), 0);
    measureRows(cells, first, end, widths_, measure);
    end_ = std::max(end_, end);
}

template <typename Measure>
void WidestTexts::measureRows(const GridCells& cells, int first, int end, std::vector<int>& widths,
                              Measure&& measure) {
    const int cols = std::min(cells.cols(), int(widths.size()));
    cells.forEachRow(first, end, [&](int, const GridCells::Row& row) {
        for (int c = 0; c < cols; ++c) {
            const int w = measure(row[c]);
            if (w > widths[std::size_t(c)]) widths[std::size_t(c)] = w;
        }
    });
}

}  // namespace grid
