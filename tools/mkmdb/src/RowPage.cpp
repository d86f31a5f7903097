#include "RowPage.h"

#include <cstring>
#include <stdexcept>

namespace mkmdb {

using namespace format;

void RowPage::clear() {
    page_.fill(0);
    page_[0] = PageData;
    page_[1] = 0x01;
    put32(page_.data() + 4, owner_);
    rows_ = 0;
    top_ = PageSize;
}

bool RowPage::fits(std::size_t rowSize) const {
    const std::size_t used = DataRowOffsetsStart + 2 * (rows_ + 1);
    return rows_ < MaxRowsPerPage && rowSize > 0 && used + rowSize <= top_;
}

unsigned RowPage::add(std::span<const std::uint8_t> row) {
    if (!fits(row.size())) throw std::logic_error("row does not fit the page");
    top_ -= row.size();
    std::memcpy(page_.data() + top_, row.data(), row.size());
    put16(page_.data() + DataRowOffsetsStart + 2 * rows_, std::uint16_t(top_));
    return rows_++;
}

const std::uint8_t* RowPage::bytes() {
    put16(page_.data() + 2, std::uint16_t(top_ - (DataRowOffsetsStart + 2 * rows_)));
    put16(page_.data() + DataRowCountOffset, std::uint16_t(rows_));
    return page_.data();
}

}  // namespace mkmdb
