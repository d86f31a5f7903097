#include "grid/model/GridCells.h"

#include <algorithm>
#include <cassert>

namespace grid {

namespace {
// The rows of a block made for a cell that no block held: the rows after it
// are likely to be written next.
constexpr int kRowsWrittenTogether = 256;
}  // namespace

GridCells::GridCells(int cols, int rows) : cols_(cols), rows_(rows) { assert(cols >= 0 && rows >= 0); }

std::vector<GridCells::Block>::const_iterator GridCells::after(int row) const {
    return std::upper_bound(blocks_.begin(), blocks_.end(), row,
                            [](int r, const Block& block) { return r < block.end(); });
}

std::vector<GridCells::Block>::iterator GridCells::after(int row) {
    return std::upper_bound(blocks_.begin(), blocks_.end(), row,
                            [](int r, const Block& block) { return r < block.end(); });
}

const GridCells::Block* GridCells::find(int row) const {
    const auto block = after(row);
    return block != blocks_.end() && block->first <= row ? &*block : nullptr;
}

std::string_view GridCells::get(int col, int row) const {
    const Block* block = find(row);
    return block != nullptr ? block->row(row)[col] : std::string_view();
}

void GridCells::resize(int cols, int rows) {
    assert(cols >= 0 && rows >= 0);
    if (rows < rows_) {
        std::erase_if(blocks_, [rows](const Block& block) { return block.first >= rows; });
        if (!blocks_.empty()) blocks_.back().rows = std::min(blocks_.back().rows, rows - blocks_.back().first);
    }
    if (cols < cols_) {
        for (Block& block : blocks_) block.cols = std::min(block.cols, cols);
    }
    cols_ = cols;
    rows_ = rows;
}

GridCells::Block& GridCells::addBlockFor(int row) {
    const auto next = after(row);
    const int end = std::min({row + kRowsWrittenTogether, rows_, next != blocks_.end() ? next->first : rows_});
    return *blocks_.insert(next, Block{row, end - row, cols_, 0, std::make_shared<CellStore>(cols_, end - row)});
}

void GridCells::widen(Block& block) {
    auto store = std::make_shared<CellStore>(cols_, block.rows);
    for (int r = 0; r < block.rows; ++r) {
        const Row from = block.row(block.first + r);
        for (int c = 0; c < block.cols; ++c) store->set(c, r, from[c]);
    }
    block = Block{block.first, block.rows, cols_, 0, std::move(store)};
}

void GridCells::set(int col, int row, std::string_view text) {
    assert(col >= 0 && col < cols_ && row >= 0 && row < rows_);
    auto found = after(row);
    Block& block = found != blocks_.end() && found->first <= row ? *found : addBlockFor(row);
    if (col >= block.cols) widen(block);
    block.store->set(col, row - block.first + block.offset, text);
}

void GridCells::clearRows(int first, int end) {
    auto block = after(first);
    if (block == blocks_.end() || block->first >= end) return;
    if (block->first < first) {
        // Its rows from `first` on go; when it reaches past `end`, its rows
        // from there stay as a block of their own over the same store.
        if (block->end() > end) {
            Block tail{end, block->end() - end, block->cols, block->offset + (end - block->first), block->store};
            block->rows = first - block->first;
            blocks_.insert(block + 1, std::move(tail));
            return;
        }
        block->rows = first - block->first;
        ++block;
    }
    auto kept = block;
    while (kept != blocks_.end() && kept->end() <= end) ++kept;
    if (kept != blocks_.end() && kept->first < end) {
        kept->offset += end - kept->first;
        kept->rows -= end - kept->first;
        kept->first = end;
    }
    blocks_.erase(block, kept);
}

void GridCells::putRows(int first, CellStore&& rows, int count) {
    if (count <= 0) return;
    // The block shows the store's first `count` rows, at rows of the grid.
    assert(first >= 0 && first + count <= rows_ && count <= rows.rows());
    clearRows(first, first + count);
    const int cols = std::min(rows.cols(), cols_);
    blocks_.insert(after(first), Block{first, count, cols, 0, std::make_shared<CellStore>(std::move(rows))});
}

}  // namespace grid
