// Column widths fitted to the widest text of each column.

#include "app/Unit1.h"

namespace {
constexpr int kMinWidth = 64;
constexpr int kMargin = 10;
}  // namespace

void TForm1::setColSize() {
    for (int c = 0; c < sgTableView->colCount(); ++c) {
        int w = kMinWidth;
        for (int r = 0; r < sgTableView->rowCount(); ++r) {
            const int t = sgTableView->textWidth(sgTableView->cell(c, r)) + kMargin;
            if (t > w) w = t;
        }
        sgTableView->setColWidth(c, w);
    }
}
