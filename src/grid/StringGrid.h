#pragma once
// The string grid control: a view of the grid's model (grid/model), which
// owns the cell texts (code page byte strings) addressed as (column, row);
// the fixed row 0 is drawn as the view's column header so that it never
// scrolls away vertically. The view holds the column widths in pixels and
// measures texts in its font; it is display only.

#include <QTableView>
#include <cassert>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "grid/TextWidths.h"
#include "grid/WidestTexts.h"
#include "grid/model/GridModel.h"

namespace grid {

class TStringGrid : public QTableView {
    Q_OBJECT
public:
    static constexpr int kDefaultColWidth = 64;
    static constexpr int kDefaultRowHeight = 24;
    // The line drawn between cells; it is not part of a column's width or a
    // row's height, so a section of the view is one pixel more than its cell.
    static constexpr int kGridLineWidth = 1;

    explicit TStringGrid(QWidget* parent = nullptr);

    GridModel& gridModel() const { return *model_; }
    const GridCells& cells() const { return model_->cells(); }

    int colCount() const { return cells().cols(); }
    int rowCount() const { return cells().rows(); }
    // At least one column and one row (the fixed header row).
    void setColCount(int count) { model_->setColCount(count); }
    void setRowCount(int count) { model_->setRowCount(count); }

    std::string_view cell(int col, int row) const { return cells().get(col, row); }
    void setCell(int col, int row, std::string_view text) { model_->setCell(col, row, text); }

    int colWidth(int col) const {
        assert(col >= 0 && std::size_t(col) < widths_.size());
        return widths_[std::size_t(col)];
    }
    void setColWidth(int col, int width);

    // The width in pixels of a text drawn on one line in the grid's font. Tests
    // can put a measurer of their own in place.
    using TextMeasurer = std::function<int(std::string_view)>;
    int textWidth(std::string_view text) const;
    void setTextMeasurer(TextMeasurer measurer);
    // The width of the widest text of each column, header row included, as
    // textWidth measures them. The rows that come into the view at its end
    // (a load's rows) are measured as they come (grid/WidestTexts.h).
    std::vector<int> widestTexts() const;

    // Whether `event` for `target` (the grid or a part of it) only scrolls
    // the grid or moves within it: the wheel, the scroll bars, the keys that
    // move the current cell.
    bool onlyScrolls(const QObject* target, const QEvent* event) const;

    // Copy (Ctrl+C, or the context menu's "コピー(&C)"): the selected cells
    // as tab-separated lines (grid/SelectionText.h) on the clipboard.
    // Ctrl+A selects every cell below the header row.
    void copySelection() const;
    // The text Copy gives for the selection (empty when nothing is selected).
    QString selectedText() const;

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The widths for the model's columns: those kept stay, added ones get
    // the default width.
    void applyWidths();
    // Keeps the record of the widest texts true to the model's changes.
    void followChanges();

    GridModel* model_;
    std::vector<int> widths_;
    TextMeasurer measurer_;
    mutable std::unique_ptr<TextWidths> textWidths_;
    WidestTexts widest_;
};

}  // namespace grid
