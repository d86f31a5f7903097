#include "mkmdb/Damage.h"

#include <algorithm>
#include <cstring>

#include "Format.h"

namespace mkmdb::damage {

using namespace format;

namespace {
constexpr std::size_t kOwnerOffset = 4;
constexpr std::size_t kRecordCountOffset = 16;
constexpr std::size_t kTableTypeOffset = 40;
constexpr std::uint8_t kSystemTable = 0x53;
constexpr std::uint16_t kSlotOffsetMask = 0x1FFF;
constexpr std::uint8_t kSlotOverflowHigh = 0x40;  // the high byte of the slot's overflow flag

std::uint32_t u32At(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

void putU32(std::string& bytes, std::size_t at, std::uint32_t v) {
    put32(reinterpret_cast<std::uint8_t*>(bytes.data() + at), v);
}

std::size_t pageAt(std::uint32_t page) { return std::size_t{page} * PageSize; }
}  // namespace

std::vector<std::uint32_t> dataPagesOf(const std::string& bytes, std::uint32_t definitionPage) {
    std::vector<std::uint32_t> pages;
    for (std::uint32_t p = 1; pageAt(p + 1) <= bytes.size(); ++p)
        if (bytes[pageAt(p)] == PageData && u32At(bytes, pageAt(p) + kOwnerOffset) == definitionPage) pages.push_back(p);
    return pages;
}

std::uint32_t systemDefinitionPage(const std::string& bytes) {
    for (std::uint32_t p = 3; pageAt(p + 1) <= bytes.size(); ++p)
        if (bytes[pageAt(p)] == PageTableDefinition && static_cast<std::uint8_t>(bytes[pageAt(p) + kTableTypeOffset]) == kSystemTable)
            return p;
    return 0;
}

std::uint32_t recordCount(const std::string& bytes, std::uint32_t definitionPage) {
    return u32At(bytes, pageAt(definitionPage) + kRecordCountOffset);
}

void setRecordCount(std::string& bytes, std::uint32_t definitionPage, std::uint32_t count) {
    putU32(bytes, pageAt(definitionPage) + kRecordCountOffset, count);
}

std::size_t rowStart(const std::string& bytes, std::uint32_t page, unsigned slot) {
    const std::size_t at = pageAt(page) + DataRowOffsetsStart + 2 * slot;
    const unsigned offset = (static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8) &
                            kSlotOffsetMask;
    return pageAt(page) + offset;
}

void swapPages(std::string& bytes, std::uint32_t a, std::uint32_t b) {
    std::swap_ranges(bytes.begin() + static_cast<std::ptrdiff_t>(pageAt(a)),
                     bytes.begin() + static_cast<std::ptrdiff_t>(pageAt(a + 1)),
                     bytes.begin() + static_cast<std::ptrdiff_t>(pageAt(b)));
}

void copyPage(std::string& bytes, std::uint32_t from, std::uint32_t to) {
    bytes.replace(pageAt(to), PageSize, bytes, pageAt(from), PageSize);
}

void pointSlotAtRecord(std::string& bytes, std::uint32_t page, unsigned slot, unsigned target) {
    const std::size_t at = pageAt(page) + DataRowOffsetsStart + 2 * slot;
    bytes[at + 1] = static_cast<char>(bytes[at + 1] | kSlotOverflowHigh);
    putU32(bytes, rowStart(bytes, page, slot), pageRow(page, target));
}

}  // namespace mkmdb::damage
