#include <gtest/gtest.h>

#include "app/Unit1.h"

namespace {

// Texts measure as many pixels as they have bytes, so widths are exact.
class ColumnFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.sgTableView->setTextMeasurer([](std::string_view t) { return static_cast<int>(t.size()); });
    }
    void fill(int cols, int rows) {
        form.sgTableView->setColCount(cols);
        form.sgTableView->setRowCount(rows);
    }
    int width(int c) { return form.sgTableView->colWidth(c); }
    TForm1 form;
};

TEST_F(ColumnFitTest, WidestTextPlusTenButNeverBelowSixtyFour) {
    fill(4, 3);
    form.sgTableView->setCell(0, 0, std::string(54, 'a'));  // 54 + 10 = 64: stays
    form.sgTableView->setCell(1, 2, std::string(55, 'b'));  // 65
    form.sgTableView->setCell(2, 0, "id");
    form.sgTableView->setCell(2, 1, std::string(200, 'c'));  // wider than the grid
    form.sgTableView->setCell(3, 1, "x");
    form.sgTableView->setColWidth(3, 300);  // the width before plays no part
    form.setColSize();
    EXPECT_EQ(width(0), 64);
    EXPECT_EQ(width(1), 65);
    EXPECT_EQ(width(2), 210);
    EXPECT_EQ(width(3), 64);
}

TEST_F(ColumnFitTest, EveryRowIsMeasuredTheEndMarkerRowToo) {
    fill(2, 4);
    form.sgTableView->setCell(0, 0, "ID");
    form.sgTableView->setCell(0, 3, std::string(80, 'E'));
    form.setColSize();
    EXPECT_EQ(width(0), 90);
}

TEST_F(ColumnFitTest, LineBreaksAndTabsAreMeasuredAsOneLine) {
    form.sgTableView->setTextMeasurer(nullptr);
    fill(2, 2);
    const std::string oneLine(40, 'W');
    form.sgTableView->setCell(0, 1, oneLine + "\r\n" + oneLine);
    form.sgTableView->setCell(1, 1, oneLine);
    form.setColSize();
    EXPECT_GT(width(0), 2 * width(1) - 40);
}

TEST_F(ColumnFitTest, FittingTheResetGridKeepsSixtyFour) {
    form.sgTableClear();
    form.setColSize();
    for (int c = 0; c < 5; ++c) EXPECT_EQ(width(c), 64);
}

TEST_F(ColumnFitTest, ResetAfterAWideTableGivesTheEmptyShape) {
    fill(8, 40);
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 40; ++r) form.sgTableView->setCell(c, r, std::string(100 + c, 'z'));
    form.setColSize();
    form.StatusBar1->setPanelText(0, "Table1");
    for (int pass = 0; pass < 2; ++pass) {
        form.sgTableClear();
        EXPECT_EQ(form.sgTableView->colCount(), 5);
        EXPECT_EQ(form.sgTableView->rowCount(), 2);
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(width(c), 64);
            EXPECT_EQ(form.sgTableView->cell(c, 0), "");
            EXPECT_EQ(form.sgTableView->cell(c, 1), "");
        }
        EXPECT_EQ(form.StatusBar1->panelText(0), "");
    }
}

TEST_F(ColumnFitTest, MenuItemFitsTheColumns) {
    fill(1, 2);
    form.sgTableView->setCell(0, 1, std::string(70, 'm'));
    form.mnuAutoSizeCol->trigger();
    EXPECT_EQ(width(0), 80);
}

}  // namespace
