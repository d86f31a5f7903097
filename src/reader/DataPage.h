#pragma once
// The row slots of a data page: a count and a table of row offsets after the
// page's header, the rows themselves stored from the end of the page down.

#include <cstdint>
#include <span>

#include "readerlink/ByteOrder.h"
#include "readerlink/JetFormat.h"

namespace reader {

using namespace readerlink;

struct RowSlot {
    std::uint32_t start = 0;  // first byte of the row on the page
    std::uint32_t end = 0;    // one past its last byte
    // The slot's row was deleted, or its bytes are those of a record whose
    // slot is on another page (an overflow row): no record of its own here.
    bool deleted = false;
    // The row holds only a pointer to where the record's bytes were moved.
    bool moved = false;
    // start and end lie within the page, after the slot table.
    bool valid = false;
};

class DataPage {
public:
    // `rowCountOffset` is where the slot count lies (format dependent).
    DataPage(std::span<const std::uint8_t> bytes, std::uint16_t rowCountOffset);

    bool isData() const { return bytes_.size() > 8 && bytes_[0] == format::kPageData; }
    // The table definition page a data page belongs to (a page that isData).
    std::uint32_t owner() const;
    unsigned slotCount() const;
    // Whether the slot table lies within the page.
    bool slotTableFits() const { return rowCountOffset_ + 2u + 2u * slotCount() <= bytes_.size(); }
    // The slots not marked deleted (0 when the slot table does not fit).
    unsigned liveSlots() const;
    // The slot (not valid when there is no such slot or its bytes do not lie
    // within the page).
    RowSlot slot(unsigned index) const;

private:
    std::span<const std::uint8_t> bytes_;
    std::uint16_t rowCountOffset_;
};

// A pointer to a row: page number in the upper three bytes, slot in the lowest.
struct RowPointer {
    std::uint32_t page = 0;
    unsigned slot = 0;
};
inline RowPointer rowPointer(std::uint32_t value) {
    return {value >> format::kRowPointerPageShift, value & format::kRowPointerSlotMask};
}

}  // namespace reader
