#pragma once
// Writes Memo and OLE values that do not stay inside their record to long
// value (LVAL) pages: a value that fits one row goes to a row of a shared
// page; a longer one to a chain of pages, one row each, each row starting
// with a pointer to the next.

#include "Format.h"
#include "PageFile.h"
#include "RowPage.h"
#include "UsageMap.h"

#include <array>
#include <cstdint>
#include <span>

namespace mkmdb {

class LongValueStore {
public:
    explicit LongValueStore(PageFile& file) : file_(file) {}

    // Writes `data` and returns the 12-byte field that points to it.
    std::array<std::uint8_t, format::LongValueHeaderSize> store(std::span<const std::uint8_t> data);
    void flush();
    // The pages written so far.
    const PageSet& pages() const { return pages_; }

private:
    PageFile& file_;
    RowPage page_{RowPage::LongValueOwner};
    std::uint32_t pageNumber_ = 0;
    PageSet pages_;
};

}  // namespace mkmdb
