#pragma once
// The blocks of rows that a table load writes into, one after another: the
// first of 64 rows, so that the first screen shows soon, each after it twice
// the rows of the one before, up to the largest. Blocks are sized by the
// records that come, never by the count the table announces. The next block
// is made ready on a thread of its own while the load writes into the one
// before: its memory taken from the system and resident (room for its
// longer texts by what the records before took), so that the load does not
// wait for the system's pages. The announced count bounds only how much is
// made ready ahead: no more than the records still announced.

#include <future>
#include <memory>

#include "grid/model/CellStore.h"

namespace db {

class RowBlocks {
public:
    static constexpr int kFirstRows = 64;
    static constexpr int kLargestRows = 65536;
    // The smallest block made ready ahead: smaller ones are written sooner
    // than a thread could make them ready.
    static constexpr int kReadyAheadFrom = 4096;

    explicit RowBlocks(int cols) : cols_(cols) {}
    RowBlocks(const RowBlocks&) = delete;
    RowBlocks& operator=(const RowBlocks&) = delete;
    // Waits for a block still being made ready.
    ~RowBlocks();

    // The records the table announced (a hint for the memory made ready).
    void setAnnounced(long long records) { announced_ = records; }
    // The block for the records from number `firstRecord` (counted from 1)
    // on; `textBytesBefore` is what the longer texts of the records before
    // it took (grid::CellStore::textBytes).
    std::shared_ptr<grid::CellStore> next(long long firstRecord, std::size_t textBytesBefore);

private:
    // Starts making the block after the one of `rows` rows from
    // `firstRecord` on ready.
    void prepareAfter(long long firstRecord, int rows, std::size_t textBytesBefore);

    const int cols_;
    int nextRows_ = kFirstRows;
    long long announced_ = -1;
    std::future<std::shared_ptr<grid::CellStore>> ready_;  // the next block, being made ready
};

}  // namespace db
