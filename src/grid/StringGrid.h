#pragma once
// The string grid control: cell texts (code page byte strings) addressed as
// (column, row), one fixed row 0 drawn as the view's column header so that it
// never scrolls away vertically, column widths in pixels, display only.

#include <QAbstractTableModel>
#include <QTableView>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "grid/CellStore.h"
#include "grid/TextWidths.h"

namespace grid {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(CellStore& cells, QObject* parent) : QAbstractTableModel(parent), cells_(cells) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }

private:
    CellStore& cells_;
};

class TStringGrid : public QTableView {
    Q_OBJECT
public:
    static constexpr int kDefaultColWidth = 64;
    static constexpr int kDefaultRowHeight = 24;
    // The line drawn between cells; it is not part of a column's width or a
    // row's height, so a section of the view is one pixel more than its cell.
    static constexpr int kGridLineWidth = 1;

    explicit TStringGrid(QWidget* parent = nullptr);

    int colCount() const { return cells_.cols(); }
    int rowCount() const { return cells_.rows(); }
    // At least one column and one row (the fixed header row).
    void setColCount(int count);
    void setRowCount(int count);

    std::string_view cell(int col, int row) const { return cells_.get(col, row); }
    void setCell(int col, int row, std::string_view text);

    int colWidth(int col) const { return widths_[std::size_t(col)]; }
    void setColWidth(int col, int width);

    // The width in pixels of a text drawn on one line in the grid's font. Tests
    // can put a measurer of their own in place.
    using TextMeasurer = std::function<int(std::string_view)>;
    int textWidth(std::string_view text) const;
    void setTextMeasurer(TextMeasurer measurer) { measurer_ = std::move(measurer); }

    // A cell text as the grid draws it: one line.
    static QString displayText(std::string_view text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applySize(int cols, int rows);
    void scheduleRepaint();
    CellStore cells_;
    GridModel* model_;
    std::vector<int> widths_;
    TextMeasurer measurer_;
    mutable std::unique_ptr<TextWidths> textWidths_;
    bool repaintPending_ = false;
};

}  // namespace grid
