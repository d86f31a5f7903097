#pragma once
// A table's page usage map: which pages belong to the table. Either a bitmap
// kept in the map itself (type 0: a start page, then one bit per page), or a
// list of map pages, each a bitmap of its own range of pages (type 1).

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace reader {

class UsageMap {
public:
    // Reads a whole page into the vector; throws when it cannot.
    using PageReader = std::function<void(std::uint32_t page, std::vector<std::uint8_t>& out)>;

    // `pageSize` is the file's (more than a map page's header).
    UsageMap(std::vector<std::uint8_t> map, std::uint32_t pageSize, PageReader readPage);

    // The next page of the table in ascending order, or nothing after the
    // last. A map of an unknown type has no pages.
    std::optional<std::uint32_t> next();

private:
    // The next page of the first `bitCount` bits of `bits` (which holds them),
    // page `base` the first bit's.
    std::optional<std::uint32_t> nextInBitmap(std::span<const std::uint8_t> bits, std::size_t bitCount, std::uint32_t base);

    std::vector<std::uint8_t> map_;
    std::uint32_t pageSize_;
    PageReader readPage_;
    std::size_t bit_ = 0;        // next bit to look at in the current bitmap
    std::size_t mapPage_ = 0;    // type 1: index of the current map page
    bool mapPageLoaded_ = false;
    std::vector<std::uint8_t> pageBits_;
};

}  // namespace reader
