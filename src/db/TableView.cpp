// Loading the selected table into the grid.

#include "db/TableView.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <vector>

#include "db/TableReading.h"

namespace db {

namespace {

// The header row and the end marker row.
constexpr long long kAddedRows = 2;
constexpr const char* kEndMarker = "[EOF]";
// The rows of the first block go to the grid at once, so that the first
// screen shows soon; each block after it holds twice the rows of the one
// before, up to the largest. A block read for longer than the handing
// interval goes as far as it is filled.
constexpr int kFirstBlockRows = 64;
constexpr int kLargestBlockRows = 65536;
constexpr std::chrono::milliseconds kHandEvery{200};
constexpr int kRecordsPerClockReading = 256;

// Writes what the engine reads into blocks of rows and posts them, and every
// other change, to the model. The grid's size is set once for the columns
// and once for the rows; records that fall beyond the rows are read but not
// shown, and the end marker takes the last row.
class ModelSink : public TableSink {
public:
    ModelSink(grid::GridModel& model, platform::Work& work) : model_(model), work_(work) {}
    void setColumnCount(int fields) override {
        fields_ = fields;
        post([fields](grid::GridModel& m) { m.setColCount(fields); });
    }
    void setHeader(int c, const std::string& text) override {
        post([c, text](grid::GridModel& m) { m.setCell(c, 0, text); });
    }
    void setRecordCount(long long records) override {
        work_.setTotal(records);
        rows_ = static_cast<int>(std::min<long long>(records + kAddedRows, std::numeric_limits<int>::max()));
        const int rows = rows_;
        post([rows](grid::GridModel& m) { m.beginRows(rows); });
        lastHanded_ = std::chrono::steady_clock::now();
    }
    void setCell(int c, int row, std::string&& text) override {
        if (row >= rows_) return;
        if (!block_) startBlock(row);
        block_->set(c, row - blockFirst_, text);
        cellsOfRow_ = c + 1;  // the fields come in order
    }
    void recordDone(int row) override {
        cellsOfRow_ = 0;
        if (block_ && row < rows_) {
            filled_ = row - blockFirst_ + 1;
            if (filled_ == block_->rows() || (row % kRecordsPerClockReading == 0 && handingDue())) handBlock();
        }
        work_.step(row);
    }
    void finish() override {
        handBlock();
        const int last = rows_ - 1;
        const int fields = fields_;
        post([last, fields](grid::GridModel& m) {
            m.setCell(0, last, kEndMarker);
            for (int c = 1; c < fields; ++c) m.setCell(c, last, std::string_view());
        });
        post([](grid::GridModel& m) { m.endRows(); });
    }
    // The reading failed or was cancelled: the rows read so far, and the
    // cells of a record read in part, go to the model, which then shows
    // every row.
    void abandon() {
        if (block_ && cellsOfRow_ > 0) {
            const int row = blockFirst_ + filled_;
            for (int c = 0; c < cellsOfRow_; ++c) {
                std::string text(block_->get(c, filled_));
                post([c, row, text = std::move(text)](grid::GridModel& m) { m.setCell(c, row, text); });
            }
        }
        handBlock();
        post([](grid::GridModel& m) { m.endRows(); });
    }

private:
    template <typename Change>
    void post(Change change) {
        grid::GridModel* model = &model_;
        work_.post([model, change = std::move(change)] { change(*model); });
    }
    void startBlock(int first) {
        const int rows = std::min(nextRows_, rows_ - first);
        nextRows_ = std::min(nextRows_ * 2, kLargestBlockRows);
        block_ = std::make_shared<grid::CellStore>(std::max(fields_, 0), rows);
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
        block->trim(count);
        post([block, first, count](grid::GridModel& m) { m.putRows(first, std::move(*block), count); });
        lastHanded_ = std::chrono::steady_clock::now();
    }

    grid::GridModel& model_;
    platform::Work& work_;
    int fields_ = 0;
    int rows_ = 0;
    std::shared_ptr<grid::CellStore> block_;
    int blockFirst_ = 0;
    int filled_ = 0;      // whole records in the block
    int cellsOfRow_ = 0;  // cells given of the record being read
    int nextRows_ = kFirstBlockRows;
    std::chrono::steady_clock::time_point lastHanded_;
};

}  // namespace

std::optional<std::pair<long long, long long>> loadTableIntoGrid(const std::string& path, const std::string& tableName,
                                                                 grid::GridModel& model, platform::Work& work) {
    ModelSink sink(model, work);
    try {
        loadTable(path, tableName, sink);
    } catch (...) {
        sink.abandon();
        throw;
    }
    return sink.damage();
}

}  // namespace db
