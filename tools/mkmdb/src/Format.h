#pragma once
// Constants of the Jet 4 file layout and little-endian stores.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace mkmdb::format {

inline constexpr std::size_t PageSize = 4096;

inline constexpr std::uint8_t PageData = 0x01;
inline constexpr std::uint8_t PageTableDefinition = 0x02;
inline constexpr std::uint8_t PageIndexLeaf = 0x04;
inline constexpr std::uint8_t PageUsageMap = 0x05;

// Data page header: type, 1, free space (2), owner (4), write stamp (4), row count (2).
inline constexpr std::size_t DataRowCountOffset = 12;
inline constexpr std::size_t DataRowOffsetsStart = 14;
// The most bytes one row can take on an otherwise empty data page.
inline constexpr std::size_t MaxRowSize = PageSize - DataRowOffsetsStart - 2;
inline constexpr std::size_t MaxRowsPerPage = 255;

// Table definition.
inline constexpr std::uint32_t DefinitionTag = 0x0659;
inline constexpr std::size_t DefinitionHeaderSize = 63;
inline constexpr std::size_t ColumnEntrySize = 25;

// Long values.
inline constexpr std::size_t LongValueHeaderSize = 12;
inline constexpr std::uint32_t LongValueInline = 0x80000000;
inline constexpr std::uint32_t LongValueOnePage = 0x40000000;
inline constexpr std::uint32_t LongValueMaxLength = 0x3FFFFFFF;
// A chained long value: each page holds one row, a 4-byte pointer to the next
// row and the data.
inline constexpr std::size_t LongValueChunk = MaxRowSize - 4;

// Usage maps: rows of this size; an inline map covers the pages after its start.
inline constexpr std::size_t UsageMapRowSize = 64;
inline constexpr std::size_t InlineMapPages = (UsageMapRowSize - 5) * 8;
inline constexpr std::size_t MapPageBits = (PageSize - 4) * 8;
inline constexpr std::size_t MaxMapPages = (UsageMapRowSize - 1) / 4;

inline void put8(std::uint8_t* p, std::uint8_t v) { p[0] = v; }
inline void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
inline void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}
inline void put64(std::uint8_t* p, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = std::uint8_t(v >> (8 * i));
}
inline void putDouble(std::uint8_t* p, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    put64(p, bits);
}
inline void putFloat(std::uint8_t* p, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    put32(p, bits);
}

// A page and row number as the format points to rows: page << 8 | row.
inline std::uint32_t pageRow(std::uint32_t page, std::uint32_t row) { return page << 8 | row; }

}  // namespace mkmdb::format
