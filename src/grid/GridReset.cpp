// The grid's empty shape.

#include "app/Unit1.h"

namespace {
constexpr int kResetCols = 5;
constexpr int kResetRows = 2;
}  // namespace

void TForm1::sgTableClear() {
    sgTableView->setColCount(kResetCols);
    sgTableView->setRowCount(kResetRows);
    for (int c = 0; c < sgTableView->colCount(); ++c) {
        sgTableView->setColWidth(c, grid::TStringGrid::kDefaultColWidth);
        for (int r = 0; r < sgTableView->rowCount(); ++r) sgTableView->setCell(c, r, std::string_view());
    }
    StatusBar1->setPanelText(0, std::string());
}
