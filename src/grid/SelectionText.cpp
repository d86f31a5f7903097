/*
 * Builds the text in one pass over the range; forEachRow stops before its end row, so the
 * inclusive `bottom` goes in as bottom + 1.
 */
#include "grid/SelectionText.h"

#include "grid/model/GridModel.h"

namespace grid {

QString selectionText(const GridCells& cells, int left, int top, int right, int bottom) {
    QString text;
    cells.forEachRow(top, bottom + 1, [&](int, const GridCells::Row& row) {
        for (int c = left; c <= right; ++c) {
            if (c > left) text += QLatin1Char('\t');
            text += GridModel::displayText(row[c]);
        }
        text += QStringLiteral("\r\n");
    });
    return text;
}

}  // namespace grid
