// Loading the selected table into the grid.

#include "db/view/TableView.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "db/view/RowBlocks.h"
#include "db/TableReading.h"
#include "platform/text/CodePage.h"
#include "platform/text/MessageFormat.h"

namespace db {

namespace {

// The rows of each block (db/RowBlocks.h) go to the grid when it is full;
// the first block is small, so that the first screen shows soon. A block
// read for longer than the handing interval goes as far as it is filled.
constexpr std::chrono::milliseconds kHandEvery{200};
constexpr int kRecordsPerClockReading = 256;

// Writes what the engine reads into blocks of rows and posts them, and every
// other change, to the model. The grid grows by the records read; the end
// marker follows the last of them.
class ModelSink : public TableSink {
public:
    ModelSink(grid::GridModel& model, platform::Work& work, TableLoad& load)
        : model_(model), work_(work), load_(load), blocks_(std::make_unique<RowBlocks>(0)) {}
    void setColumnCount(int fields) override {
        blocks_ = std::make_unique<RowBlocks>(std::max(fields, 0));
        post([fields](grid::GridModel& m) { m.setColCount(fields); });
    }
    void setHeader(int c, const std::string& text) override {
        post([c, text](grid::GridModel& m) { m.setCell(c, 0, text); });
    }
    void setRecordCount(long long records) override {
        work_.setTotal(records);
        load_.announced = records;
        blocks_->setAnnounced(records);
        post([](grid::GridModel& m) { m.beginRows(); });
        lastHanded_ = std::chrono::steady_clock::now();
    }
    void setCell(int c, int row, std::string&& text) override {
        if (!block_) startBlock(row);
        block_->set(c, row - blockFirst_, text);
        cellsOfRow_ = c + 1;  // the fields come in order
    }
    void recordDone(int row) override {
        // A record without fields is a row all the same.
        if (!block_) startBlock(row);
        cellsOfRow_ = 0;
        filled_ = row - blockFirst_ + 1;
        load_.read = row;
        if (filled_ == block_->rows() || (row % kRecordsPerClockReading == 0 && handingDue())) handBlock();
        work_.step(row);
    }
    void finish() override {
        handBlock();
        if (damage()) {
            load_.state = TableLoad::Damaged;
            load_.announced = damage()->second;
        } else {
            load_.state = TableLoad::Complete;
        }
        endRows();
    }
    // The reading failed or was cancelled: the rows read so far, and the
    // cells of a record read in part, go to the model, which then shows
    // every row.
    void abandon(TableLoad::State state) {
        // A failure after the last record (closing the record set) leaves
        // the grid as the reading ended it.
        if (load_.state != TableLoad::Loading) return;
        load_.state = state;
        if (block_ && cellsOfRow_ > 0) {
            ++filled_;
            ++load_.read;
        }
        handBlock();
        // Before the record count the grid holds the rows it held.
        if (load_.announced >= 0) endRows();
    }

private:
    template <typename Change>
    void post(Change change) {
        grid::GridModel* model = &model_;
        work_.post([model, change = std::move(change)] { change(*model); });
    }
    void endRows() {
        post([marker = endMarker(load_)](grid::GridModel& m) { m.endRows(marker); });
    }
    void startBlock(int first) {
        block_ = blocks_->next(first, textBytes_);
        blockFirst_ = first;
        filled_ = 0;
    }
    bool handingDue() const { return std::chrono::steady_clock::now() - lastHanded_ >= kHandEvery; }
    // The block's filled rows go to the model; the next record starts a new
    // block.
    void handBlock() {
        if (!block_) return;
        std::shared_ptr<grid::CellStore> block = std::move(block_);
        const int first = blockFirst_;
        const int count = filled_;
        if (count == 0) return;
        textBytes_ += block->textBytes();
        block->trim(count);
        post([block, first, count](grid::GridModel& m) { m.putRows(first, std::move(*block), count); });
        lastHanded_ = std::chrono::steady_clock::now();
    }

    grid::GridModel& model_;
    platform::Work& work_;
    TableLoad& load_;
    std::unique_ptr<RowBlocks> blocks_;  // for the fields the table has
    std::shared_ptr<grid::CellStore> block_;
    int blockFirst_ = 0;
    int filled_ = 0;      // whole records in the block
    int cellsOfRow_ = 0;  // cells given of the record being read
    std::size_t textBytes_ = 0;  // of the longer texts in the blocks handed
    std::chrono::steady_clock::time_point lastHanded_;
};

std::string countedMarker(const char* format, const TableLoad& load) {
    return platform::formatMessage(platform::T(format), {std::to_string(load.announced), std::to_string(load.read)});
}

}  // namespace

std::string endMarker(const TableLoad& load) {
    switch (load.state) {
        case TableLoad::Complete: return "[EOF]";
        case TableLoad::Damaged: return countedMarker("[破損: %s 件中 %s 件]", load);
        case TableLoad::Cancelled: return countedMarker("[中断: %s 件中 %s 件]", load);
        case TableLoad::Loading:
        case TableLoad::Failed: break;
    }
    return std::string();
}

void loadTableIntoGrid(const std::string& path, const std::string& tableName, const std::string& connect,
                       grid::GridModel& model, platform::Work& work, TableLoad& load) {
    load = TableLoad();
    ModelSink sink(model, work, load);
    try {
        loadTable(path, tableName, sink, connect);
    } catch (const platform::ECancelled&) {
        sink.abandon(TableLoad::Cancelled);
        throw;
    } catch (...) {
        sink.abandon(TableLoad::Failed);
        throw;
    }
}

}  // namespace db
