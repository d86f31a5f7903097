#include "LongValueStore.h"

#include <stdexcept>
#include <vector>

namespace mkmdb {

using namespace format;

std::array<std::uint8_t, LongValueHeaderSize> LongValueStore::store(std::span<const std::uint8_t> data) {
    if (data.size() > LongValueMaxLength) throw std::invalid_argument("long value too long");
    std::array<std::uint8_t, LongValueHeaderSize> field{};
    const auto length = std::uint32_t(data.size());

    if (data.size() <= MaxRowSize) {
        if (!page_.empty() && !page_.fits(data.size())) flush();
        if (page_.empty()) pageNumber_ = file_.allocate();
        const unsigned row = page_.add(data);
        put32(field.data(), length | LongValueOnePage);
        put32(field.data() + 4, pageRow(pageNumber_, row));
        return field;
    }

    const std::size_t chunks = (data.size() + LongValueChunk - 1) / LongValueChunk;
    std::vector<std::uint32_t> pages(chunks);
    for (auto& p : pages) p = file_.allocate();
    RowPage chunkPage{RowPage::LongValueOwner};
    std::vector<std::uint8_t> row;
    for (std::size_t i = 0; i < chunks; ++i) {
        const auto piece = data.subspan(i * LongValueChunk, std::min(LongValueChunk, data.size() - i * LongValueChunk));
        row.assign(4, 0);
        if (i + 1 < chunks) put32(row.data(), pageRow(pages[i + 1], 0));
        row.insert(row.end(), piece.begin(), piece.end());
        chunkPage.clear();
        chunkPage.add(row);
        file_.write(pages[i], chunkPage.bytes());
        pages_.add(pages[i]);
    }
    put32(field.data(), length);
    put32(field.data() + 4, pageRow(pages[0], 0));
    return field;
}

void LongValueStore::flush() {
    if (page_.empty()) return;
    file_.write(pageNumber_, page_.bytes());
    pages_.add(pageNumber_);
    page_.clear();
}

}  // namespace mkmdb
