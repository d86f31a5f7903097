#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include "grid/StringGrid.h"

namespace {

// The grid line lies between cells: a column of width w takes w + 1 pixels
// of the view, a row of 24 pixels 25.
TEST(GridPitch, GridLineIsNotTakenFromTheCell) {
    grid::TStringGrid grid;
    grid.resize(400, 300);
    grid.setRowCount(5);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const int widths[] = {64, 65, 120, 64, 1};
    for (int c = 0; c < 5; ++c) grid.setColWidth(c, widths[c]);
    for (int c = 0; c + 1 < 5; ++c) {
        EXPECT_EQ(grid.columnViewportPosition(c + 1) - grid.columnViewportPosition(c), widths[c] + 1) << c;
        EXPECT_EQ(grid.horizontalHeader()->sectionSize(c), widths[c] + 1) << c;
        EXPECT_EQ(grid.colWidth(c), widths[c]);
    }
    for (int r = 0; r + 1 < 4; ++r) EXPECT_EQ(grid.rowViewportPosition(r + 1) - grid.rowViewportPosition(r), 25);
    // The fixed header row too: the first data row starts 25 pixels below it.
    EXPECT_EQ(grid.horizontalHeader()->height(), 25);
    // A column added later has the default width and pitch.
    grid.setColCount(6);
    EXPECT_EQ(grid.columnViewportPosition(5) - grid.columnViewportPosition(4), 2);
    EXPECT_EQ(grid.horizontalHeader()->sectionSize(5), 65);
}

TEST(GridPitch, TabLeavesTheGrid) {
    QWidget window;
    grid::TStringGrid* gridView = new grid::TStringGrid(&window);
    auto* after = new QWidget(&window);
    after->setFocusPolicy(Qt::StrongFocus);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    gridView->setFocus();
    gridView->setCurrentIndex(gridView->model()->index(0, 0));
    QTest::keyClick(gridView, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_EQ(gridView->currentIndex().column(), 0);
    gridView->setFocus();
    QTest::keyClick(gridView, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), after);
}

}  // namespace
