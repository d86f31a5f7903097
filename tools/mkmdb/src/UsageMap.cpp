/*
 * Collects page numbers in a bit set and turns them into usage map rows, which are then packed
 * into shared pages. usageMapRow picks the inline bitmap when the span from first to last page is
 * short enough, and separate map pages otherwise. MapRowPages buffers one page of rows, so a final
 * flush is needed or the last rows never reach the file.
 */
#include "UsageMap.h"

#include <array>
#include <stdexcept>

namespace mkmdb {

using namespace format;

void PageSet::add(std::uint32_t page) {
    const std::size_t word = page / 64;
    // Grows by half the old size beyond what is needed, so adding pages in rising order does not
    // reallocate for each new word.
    if (word >= bits_.size()) bits_.resize(word + 1 + bits_.size() / 2, 0);
    bits_[word] |= std::uint64_t{1} << (page % 64);
    if (!first_ || page < *first_) first_ = page;
    if (page > last_) last_ = page;
}

bool PageSet::contains(std::uint32_t page) const {
    const std::size_t word = page / 64;
    return word < bits_.size() && (bits_[word] >> (page % 64) & 1);
}

std::vector<std::uint8_t> usageMapRow(const PageSet& pages, PageFile& file) {
    std::vector<std::uint8_t> row(UsageMapRowSize, 0);
    if (pages.empty()) return row;  // inline map from page 0, nothing set

    if (pages.last() - pages.first() < InlineMapPages) {
        row[0] = 0x00;
        put32(row.data() + 1, pages.first());
        for (std::uint32_t p = pages.first(); p <= pages.last(); ++p) {
            if (!pages.contains(p)) continue;
            // Bits count from the first page: with first page 100, page 109 is bit 9, which is bit
            // 1 of row[6].
            const std::uint32_t bit = p - pages.first();
            row[5 + bit / 8] |= std::uint8_t(1u << (bit % 8));
        }
        return row;
    }

    // Map entry k covers pages [k * MapPageBits, (k + 1) * MapPageBits).
    const std::uint32_t firstEntry = pages.first() / MapPageBits;
    const std::uint32_t lastEntry = pages.last() / MapPageBits;
    if (lastEntry >= MaxMapPages) throw std::runtime_error("table too large for its usage map");
    row[0] = 0x01;
    for (std::uint32_t k = firstEntry; k <= lastEntry; ++k) {
        std::array<std::uint8_t, PageSize> mapPage{};
        mapPage[0] = PageUsageMap;
        mapPage[1] = 0x01;
        bool any = false;
        for (std::uint32_t bit = 0; bit < MapPageBits; ++bit) {
            const std::uint32_t p = k * std::uint32_t(MapPageBits) + bit;
            if (p > pages.last()) break;
            if (!pages.contains(p)) continue;
            mapPage[4 + bit / 8] |= std::uint8_t(1u << (bit % 8));
            any = true;
        }
        // A range without pages costs no map page, and its entry in the row stays 0.
        if (!any) continue;
        const std::uint32_t number = file.allocate();
        file.write(number, mapPage.data());
        // Entries are placed by k, not packed, since the position tells which range a map page
        // covers.
        put32(row.data() + 1 + 4 * k, number);
    }
    return row;
}

std::uint32_t MapRowPages::add(std::span<const std::uint8_t> row) {
    if (!page_.empty() && !page_.fits(row.size())) flush();
    // A page number is taken only when a row is about to go in, so no page is allocated and left
    // unused.
    if (page_.empty()) pageNumber_ = file_.allocate();
    const unsigned rowNumber = page_.add(row);
    return pageRow(pageNumber_, rowNumber);
}

void MapRowPages::flush() {
    if (page_.empty()) return;
    file_.write(pageNumber_, page_.bytes());
    page_.clear();
}

}  // namespace mkmdb
