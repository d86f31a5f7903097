// Loading the selected table into the grid.

#include "db/TableView.h"

#include <algorithm>
#include <limits>

#include "db/TableReading.h"

namespace db {

namespace {

// The header row and the end marker row.
constexpr long long kAddedRows = 2;
constexpr const char* kEndMarker = "[EOF]";

// Writes what the engine reads into the grid. The grid's size is set once
// for the columns and once for the rows; records that fall beyond the rows
// are read but not shown, and the end marker takes the last row.
class GridSink : public TableSink {
public:
    GridSink(grid::TStringGrid& grid, platform::LongWork& work) : grid_(grid), work_(work) {}
    void setColumnCount(int fields) override {
        fields_ = fields;
        grid_.setColCount(fields);
    }
    void setHeader(int c, const std::string& text) override { grid_.setCell(c, 0, text); }
    void setRecordCount(long long records) override {
        work_.setTotal(records);
        const long long rows = records + kAddedRows;
        grid_.setRowCount(static_cast<int>(std::min<long long>(rows, std::numeric_limits<int>::max())));
    }
    void setCell(int c, int row, std::string&& text) override {
        if (row < grid_.rowCount()) grid_.setCell(c, row, text);
    }
    void recordDone(int row) override { work_.step(row); }
    void finish() override {
        const int last = grid_.rowCount() - 1;
        grid_.setCell(0, last, kEndMarker);
        for (int c = 1; c < fields_; ++c) grid_.setCell(c, last, std::string_view());
    }

private:
    grid::TStringGrid& grid_;
    platform::LongWork& work_;
    int fields_ = 0;
};

}  // namespace

std::optional<std::pair<long long, long long>> loadTableIntoGrid(const std::string& path, const std::string& tableName,
                                                                 grid::TStringGrid& grid, platform::LongWork& work) {
    GridSink sink(grid, work);
    loadTable(path, tableName, sink);
    return sink.damage();
}

}  // namespace db
