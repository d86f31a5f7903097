#pragma once
// Usage maps: which pages hold a table's records. A map is a row of its own,
// either a bitmap of the pages after a start page, or a list of usage map
// pages (type 0x05) that each cover a fixed range of pages.

#include "PageFile.h"
#include "RowPage.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace mkmdb {

// A set of page numbers, one bit a page.
class PageSet {
public:
    void add(std::uint32_t page);
    bool contains(std::uint32_t page) const;
    bool empty() const { return !first_; }
    std::uint32_t first() const { return *first_; }
    std::uint32_t last() const { return last_; }

private:
    std::vector<std::uint64_t> bits_;
    std::optional<std::uint32_t> first_;
    std::uint32_t last_ = 0;
};

// The map row for `pages`; writes the usage map pages it needs to `file`.
std::vector<std::uint8_t> usageMapRow(const PageSet& pages, PageFile& file);

// Pages that hold the map rows of all tables.
class MapRowPages {
public:
    explicit MapRowPages(PageFile& file) : file_(file) {}
    // Stores a row and returns where it is (page << 8 | row).
    std::uint32_t add(std::span<const std::uint8_t> row);
    void flush();

private:
    PageFile& file_;
    RowPage page_{0};
    std::uint32_t pageNumber_ = 0;
};

}  // namespace mkmdb
