#include "db/view/RowBlocks.h"

#include <algorithm>

namespace db {

RowBlocks::~RowBlocks() {
    if (ready_.valid()) ready_.wait();
}

std::shared_ptr<grid::CellStore> RowBlocks::next(long long firstRecord, std::size_t textBytesBefore) {
    const int rows = nextRows_;
    nextRows_ = std::min(nextRows_ * 2, kLargestRows);
    std::shared_ptr<grid::CellStore> block =
        ready_.valid() ? ready_.get() : std::make_shared<grid::CellStore>(cols_, rows);
    prepareAfter(firstRecord, rows, textBytesBefore);
    return block;
}

void RowBlocks::prepareAfter(long long firstRecord, int rows, std::size_t textBytesBefore) {
    const long long first = firstRecord + rows;
    const long long recordsBefore = firstRecord - 1;
    // Nothing to go by before the first records; nothing is made ready after
    // the last record announced.
    if (nextRows_ < kReadyAheadFrom || recordsBefore <= 0 || cols_ <= 0) return;
    const long long expected = std::min<long long>(nextRows_, announced_ - first + 1);
    if (expected <= 0) return;
    // The texts' bytes per record so far, and a sixteenth more.
    const double perRecord = double(textBytesBefore) / double(recordsBefore);
    const auto textBytes = static_cast<std::size_t>(perRecord * double(expected) * (17.0 / 16.0));
    ready_ = std::async(std::launch::async, [cols = cols_, blockRows = nextRows_, expected, textBytes] {
        auto block = std::make_shared<grid::CellStore>(cols, blockRows);
        block->makeResident(int(expected), textBytes);
        return block;
    });
}

}  // namespace db
