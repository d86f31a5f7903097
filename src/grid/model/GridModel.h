#pragma once
// The grid's model: it owns the cell texts (GridCells) and shows them to a
// view, row 0 as the column header and the rows after it as the model's
// rows. Its changes are made on the thread it lives on; a table load made
// elsewhere posts them there (db/TableView.h). While a load puts its rows,
// the view sees the rows put so far, so that it shows and scrolls what has
// been read.

#include <QAbstractTableModel>
#include <string_view>

#include "grid/model/GridCells.h"

namespace grid {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The grid's empty shape: five columns, two rows.
    explicit GridModel(QObject* parent = nullptr);

    const GridCells& cells() const { return cells_; }
    // At least one column and one row (the header row); the texts of cells
    // inside both sizes stay.
    void setColCount(int count);
    void setRowCount(int count);
    // A cell inside the size.
    void setCell(int col, int row, std::string_view text);

    // A load's rows: beginRows leaves the header row alone, and the grid
    // grows by the rows that putRows puts, which the view sees as they come;
    // endRows adds the last row, whose first cell is `marker`, and shows
    // every row. The grid holds the rows that came, whatever number of rows
    // the load expected.
    void beginRows();
    // Rows first to first + count - 1 (first >= 1) become the first `count`
    // rows of `rows`, which the model takes as they are; the grid grows to
    // hold them.
    void putRows(int first, CellStore&& rows, int count);
    void endRows(std::string_view marker);

    // A cell text as the grid draws it: one line.
    static QString displayText(std::string_view text);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void resize(int cols, int rows);
    // Shows the rows up to `rows` (grid rows), when the view sees fewer.
    void showRowsUpTo(int rows);

    GridCells cells_;
    int shownRows_;  // grid rows the view sees, the header row included
};

}  // namespace grid
