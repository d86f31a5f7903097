#include "reader/DataPage.h"

#include <cassert>

namespace reader {

using format::kSlotDeleted;
using format::kSlotOffsetMask;
using format::kSlotOverflow;

DataPage::DataPage(std::span<const std::uint8_t> bytes, std::uint16_t rowCountOffset)
    : bytes_(bytes), rowCountOffset_(rowCountOffset) {}

// Only asked of a data page (isData), which holds the owner.
std::uint32_t DataPage::owner() const {
    assert(bytes_.size() >= format::kDataOwnerOffset + 4);
    return readU32(bytes_, format::kDataOwnerOffset);
}

unsigned DataPage::slotCount() const {
    if (bytes_.size() < rowCountOffset_ + 2u) return 0;
    return readU16(bytes_, rowCountOffset_);
}

unsigned DataPage::liveSlots() const {
    if (!slotTableFits()) return 0;
    unsigned live = 0;
    for (unsigned i = 0; i < slotCount(); ++i)
        if ((readU16(bytes_, rowCountOffset_ + 2u + 2u * i) & kSlotDeleted) == 0) ++live;
    return live;
}

RowSlot DataPage::slot(unsigned index) const {
    RowSlot slot;
    const std::size_t tableEnd = rowCountOffset_ + 2u + 2u * slotCount();
    if (index >= slotCount() || tableEnd > bytes_.size()) return slot;
    const std::uint16_t raw = readU16(bytes_, rowCountOffset_ + 2u + 2u * index);
    slot.deleted = (raw & kSlotDeleted) != 0;
    slot.moved = (raw & kSlotOverflow) != 0;
    slot.start = raw & kSlotOffsetMask;
    slot.end = index == 0 ? static_cast<std::uint32_t>(bytes_.size())
                          : readU16(bytes_, rowCountOffset_ + 2u + 2u * (index - 1)) & kSlotOffsetMask;
    slot.valid = slot.start >= tableEnd && slot.start < slot.end && slot.end <= bytes_.size();
    return slot;
}

}  // namespace reader
