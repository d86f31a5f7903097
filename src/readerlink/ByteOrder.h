#pragma once
// Little-endian numbers in the bytes of the file format, as both the reader
// (pages, rows) and the engine (field values) read them. The caller has
// checked that the bytes are there.

#include <cstddef>
#include <cstdint>
#include <span>

namespace readerlink {

inline std::uint16_t readU16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline std::uint32_t readU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(bytes[offset]) | (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) | (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}

}  // namespace readerlink
