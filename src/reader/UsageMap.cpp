#include "reader/UsageMap.h"

#include <cassert>

#include "reader/DataPage.h"
#include "readerlink/JetFormat.h"

namespace reader {

using format::kUsageMapInline;
using format::kUsageMapInlineBits;
using format::kUsageMapPageBits;
using format::kUsageMapPageList;

// The inline map's start page lies between its type and its bits.
static_assert(kUsageMapInlineBits >= 1 + 4);

UsageMap::UsageMap(std::vector<std::uint8_t> map, std::uint32_t pageSize, PageReader readPage)
    : map_(std::move(map)), pageSize_(pageSize), readPage_(std::move(readPage)) {
    assert(pageSize_ > kUsageMapPageBits);
}

std::optional<std::uint32_t> UsageMap::nextInBitmap(std::span<const std::uint8_t> bits, std::size_t bitCount,
                                                    std::uint32_t base) {
    assert(bitCount <= bits.size() * 8);
    while (bit_ < bitCount) {
        const std::size_t i = bit_++;
        if (bits[i / 8] & (1u << (i % 8))) return base + static_cast<std::uint32_t>(i);
    }
    return std::nullopt;
}

std::optional<std::uint32_t> UsageMap::next() {
    if (map_.empty()) return std::nullopt;
    if (map_[0] == kUsageMapInline) {
        if (map_.size() < kUsageMapInlineBits) return std::nullopt;
        const std::uint32_t start = readU32(map_, 1);
        const std::span<const std::uint8_t> bits = std::span<const std::uint8_t>(map_).subspan(kUsageMapInlineBits);
        return nextInBitmap(bits, bits.size() * 8, start);
    }
    if (map_[0] != kUsageMapPageList) return std::nullopt;
    const std::size_t pagesPerMapPage = (pageSize_ - kUsageMapPageBits) * 8;
    const std::size_t mapPages = (map_.size() - 1) / 4;
    while (mapPage_ < mapPages) {
        assert(1 + 4 * (mapPage_ + 1) <= map_.size());
        const std::uint32_t mapPage = readU32(map_, 1 + 4 * mapPage_);
        if (mapPage != 0) {
            if (!mapPageLoaded_) {
                readPage_(mapPage, pageBits_);
                mapPageLoaded_ = true;
            }
            if (pageBits_.size() < kUsageMapPageBits + pagesPerMapPage / 8) return std::nullopt;
            const auto base = static_cast<std::uint32_t>(mapPage_ * pagesPerMapPage);
            if (auto page = nextInBitmap(std::span<const std::uint8_t>(pageBits_).subspan(kUsageMapPageBits),
                                         pagesPerMapPage, base))
                return page;
        }
        ++mapPage_;
        bit_ = 0;
        mapPageLoaded_ = false;
    }
    return std::nullopt;
}

}  // namespace reader
