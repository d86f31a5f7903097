// Loading the selected table into the grid.

#include "app/ProgressPanel.h"
#include "app/Unit1.h"
#include "db/TableLoad.h"
#include "platform/CodePage.h"
#include "platform/LongWork.h"

#include <limits>
#include <optional>
#include <utility>

#include "platform/CodePage.h"
#include "platform/MessageFormat.h"

namespace {

// The header row and the end marker row.
constexpr long long kAddedRows = 2;
constexpr const char* kEndMarker = "[EOF]";

// Writes what the engine reads into the grid. The grid's size is set once
// for the columns and once for the rows; records that fall beyond the rows
// are read but not shown, and the end marker takes the last row.
class GridSink : public db::TableSink {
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

void TForm1::TableView() {
    const std::string tableName = LboxTableName->item(LboxTableName->itemIndex());
    StatusBar1->setPanelText(0, tableName);
    const std::string path = edtFileName->text();
    // A long load shows its progress and may be cancelled: it then ends as
    // a failure at that record would.
    platform::LongWork work(progressPanel(), platform::T("テーブルの読み込みを中止しました"));
    GridSink sink(*sgTableView, work);
    db::loadTable(path, tableName, sink);
    // A damaged table is named so beside its name: the rows that could not
    // be read stay empty above the end marker. The status bar, not a
    // dialog, because selecting tables with the arrow keys loads each one
    // and a dialog would stop the user at every step.
    if (const auto& damage = sink.damage())
        StatusBar1->setPanelText(
            0, tableName + platform::formatMessage(platform::T("  (破損しています: %s 件中 %s 件を読み込みました)"),
                                                   {std::to_string(damage->second), std::to_string(damage->first)}));
}
