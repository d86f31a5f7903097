#pragma once
// A page of rows in the data page layout: data pages, long value (LVAL) pages
// and the pages that hold usage maps. Rows are stacked from the end of the
// page; their offsets follow the header.

#include "Format.h"

#include <array>
#include <cstdint>
#include <span>

namespace mkmdb {

class RowPage {
public:
    // `owner` is the table definition page, or LongValueOwner.
    explicit RowPage(std::uint32_t owner) : owner_(owner) { clear(); }

    static constexpr std::uint32_t LongValueOwner = 0x4C41564C;  // "LVAL"

    void clear();
    bool empty() const { return rows_ == 0; }
    unsigned rowCount() const { return rows_; }
    bool fits(std::size_t rowSize) const;
    // Adds a row and returns its number on the page; the row must fit.
    unsigned add(std::span<const std::uint8_t> row);
    // The page as written, header complete.
    const std::uint8_t* bytes();

private:
    std::uint32_t owner_;
    unsigned rows_ = 0;
    std::size_t top_ = format::PageSize;  // start of the lowest row
    std::array<std::uint8_t, format::PageSize> page_{};
};

}  // namespace mkmdb
