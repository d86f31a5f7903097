#pragma once
// The grid's cell texts (code page byte strings), addressed as (column, row):
// the grid's size and the blocks of rows that hold texts. A table's rows come
// as the loader read them, a block at a time, and are kept as they came, not
// copied; rows written one cell at a time get blocks of their own. A cell
// outside every block, or beyond the columns that its block holds, is empty.

#include <algorithm>
#include <cassert>
#include <memory>
#include <string_view>
#include <vector>

#include "grid/model/CellStore.h"

namespace grid {

class GridCells {
public:
    GridCells(int cols, int rows);

    int cols() const { return cols_; }
    int rows() const { return rows_; }
    // Changes the size; the texts of cells inside both sizes stay.
    void resize(int cols, int rows);

    std::string_view get(int col, int row) const;
    // A cell inside the size.
    void set(int col, int row, std::string_view text);

    // Rows first to first + count - 1, inside the size, become the first
    // `count` rows of `rows`, taken as they are; their cells beyond the
    // columns of `rows` are empty.
    void putRows(int first, CellStore&& rows, int count);

    // The texts of one row, for work over many cells.
    class Row {
    public:
        std::string_view operator[](int col) const {
            assert(col >= 0);
            return col < cols_ ? store_->get(col, row_) : std::string_view();
        }
        // The texts of columns 0 to count - 1, into texts[0] to
        // texts[count - 1].
        void texts(int count, std::string_view* texts) const {
            assert(count >= 0);
            const int held = std::min(count, cols_);
            if (held > 0) store_->rowTexts(row_, held, texts);
            std::fill(texts + std::max(held, 0), texts + count, std::string_view());
        }

    private:
        friend class GridCells;
        Row() = default;
        Row(const CellStore* store, int row, int cols) : store_(store), row_(row), cols_(cols) {}
        const CellStore* store_ = nullptr;
        int row_ = 0;
        int cols_ = 0;
    };
    // Calls f(r, row) for the rows from first to last - 1, in order.
    template <typename F>
    void forEachRow(int first, int last, F&& f) const;

    // How many blocks hold the texts (tests see that rows are not copied).
    std::size_t blockCount() const { return blocks_.size(); }

private:
    // Rows first to first + rows - 1 of the grid are the store's rows from
    // `offset` on, showing its first `cols` columns. Two blocks may share a
    // store, each with rows of its own.
    struct Block {
        int first;
        int rows;
        int cols;
        int offset;
        std::shared_ptr<CellStore> store;
        int end() const { return first + rows; }
        Row row(int r) const {
            assert(r >= first && r < end() && offset + rows <= store->rows() && cols <= store->cols());
            return Row(store.get(), r - first + offset, cols);
        }
    };
    // The first block that ends after `row`.
    std::vector<Block>::const_iterator after(int row) const;
    std::vector<Block>::iterator after(int row);
    const Block* find(int row) const;
    // The block for a cell of a row that no block holds.
    Block& addBlockFor(int row);
    // A block that shows every column, its texts copied.
    void widen(Block& block);
    // Takes rows first to end - 1 out of every block.
    void clearRows(int first, int end);

    int cols_;
    int rows_;
    std::vector<Block> blocks_;  // by row, none overlapping
};

template <typename F>
void GridCells::forEachRow(int first, int last, F&& f) const {
    auto block = after(first);
    for (int r = first; r < last; ++r) {
        while (block != blocks_.end() && block->end() <= r) ++block;
        f(r, block != blocks_.end() && block->first <= r ? block->row(r) : Row());
    }
}

}  // namespace grid
