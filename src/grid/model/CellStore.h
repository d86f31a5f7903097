#pragma once
// Cell texts held compactly, as a block of rows of the grid: one 8-byte
// handle per cell; texts of up to seven bytes live in the handle itself,
// longer ones in large shared blocks. A million rows of ten columns cost
// 80 MB of handles plus the bytes of the longer texts.

#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "grid/model/PageMemory.h"

namespace grid {

class CellStore {
public:
    CellStore(int cols, int rows);

    int cols() const { return cols_; }
    int rows() const { return rows_; }
    // The bytes of the texts longer than a handle holds, as set (texts set
    // again count again).
    std::size_t textBytes() const { return textBytes_; }

    std::string_view get(int col, int row) const {
        const std::size_t i = index(col, row);
        return text(cells() + i, i);
    }
    void set(int col, int row, std::string_view text);
    // The texts of columns 0 to count - 1 (at most cols()) of a row, into
    // texts[0] to texts[count - 1].
    void rowTexts(int row, int count, std::string_view* texts) const {
        assert(row >= 0 && row < rows_ && count >= 0 && count <= cols_);
        const std::size_t first = cellsBefore(row);
        const std::uint64_t* handles = cells() + first;
        for (int c = 0; c < count; ++c) texts[c] = text(handles + c, first + std::size_t(c));
    }

    // Keeps the first `rows` rows (at most rows()) and gives back to the
    // system what the store has taken and not written: the handles of the
    // rows dropped, the memory beyond the last handle, the end of its last
    // block and the room taken ahead. Texts set afterwards go into a new
    // block.
    void trim(int rows);

    // Takes the memory of the first `rows` rows and room for `textBytes`
    // bytes of longer texts now, resident (PageMemory::makeResident), on the
    // calling thread: a store made ready ahead on one thread is then written
    // on another without waiting for the system's pages.
    void makeResident(int rows, std::size_t textBytes);

private:
    static constexpr std::uint64_t kInline = std::uint64_t(1) << 63;
    // Blocks grow from the first size to the largest, each twice the one
    // before: a store of a few rows takes little.
    static constexpr std::size_t kFirstBlockSize = std::size_t(64) << 10;
    static constexpr std::size_t kBlockSize = std::size_t(2) << 20;
    static constexpr std::size_t kLongText = std::size_t(1) << 16;  // held apart
    static constexpr std::uint64_t kApart = (std::uint64_t(1) << 23) - 1;
    // A text kept in the blocks fits in one block, and its length in a
    // handle without being taken for kApart.
    static_assert(kLongText <= kBlockSize && kLongText < kApart);

    std::uint64_t* cells() const { return reinterpret_cast<std::uint64_t*>(handles_.data()); }
    // The cell (col, row), inside the size: a handle of the store.
    std::size_t index(int col, int row) const {
        assert(col >= 0 && col < cols_ && row >= 0 && row < rows_);
        return cellsBefore(row) + std::size_t(col);
    }
    // The handles of the rows before `row` (0 to rows()).
    std::size_t cellsBefore(int row) const {
        assert(row >= 0 && row <= rows_);
        return std::size_t(row) * std::size_t(cols_);
    }
    std::uint64_t store(std::string_view text, std::size_t cellIndex);
    // The text of the handle at `handle`, that of cell `cellIndex`.
    std::string_view text(const std::uint64_t* handle, std::size_t cellIndex) const {
        // Short texts sit in the low bits of the handle in memory order.
        if (*handle & kInline) return std::string_view(reinterpret_cast<const char*>(handle), (*handle >> 56) & 7);
        return stored(*handle, cellIndex);
    }
    // The text of a handle that is not inline.
    std::string_view stored(std::uint64_t handle, std::size_t cellIndex) const;

    int cols_;
    int rows_;
    PageMemory handles_;  // one std::uint64_t per cell, 0 for an empty text
    std::vector<PageMemory> blocks_;  // block i at offsets from i * kBlockSize
    std::vector<PageMemory> ahead_;   // blocks taken ahead (makeResident), the next one last
    std::size_t blockUsed_ = 0;       // bytes used in the last block
    std::size_t blockRoom_ = 0;       // bytes the last block can hold
    std::size_t textBytes_ = 0;
    std::unordered_map<std::size_t, std::string> apart_;  // long texts by cell
};

}  // namespace grid
