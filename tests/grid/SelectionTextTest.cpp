// The text Copy puts on the clipboard, and Ctrl+A, Ctrl+C and the context
// menu's Copy on the grid.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "grid/SelectionText.h"
#include "grid/StringGrid.h"

namespace {

// A grid of three columns: a header row, three rows of cells, one of them
// with a line break and one with a trailing space, and an empty cell.
void fill(grid::TStringGrid& grid) {
    grid.setColCount(3);
    grid.setRowCount(5);
    const char* texts[5][3] = {{"ID", "Name", "Note"},
                               {"1", "apple", ""},
                               {"2", "pear ", "two\r\nlines"},
                               {"3", "kiwi", "x"},
                               {"[EOF]", "", ""}};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c) grid.setCell(c, r, texts[r][c]);
}

TEST(SelectionText, TabsBetweenCellsCrLfAfterEachRowTheTextsAsShown) {
    grid::TStringGrid grid;
    fill(grid);
    const struct {
        int left, top, right, bottom;
        const char* text;
    } cases[] = {
        {0, 1, 2, 4, "1\tapple\t\r\n2\tpear \ttwo  lines\r\n3\tkiwi\tx\r\n[EOF]\t\t\r\n"},
        {1, 2, 2, 3, "pear \ttwo  lines\r\nkiwi\tx\r\n"},
        {2, 1, 2, 1, "\r\n"},
        {0, 3, 0, 3, "3\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(grid::selectionText(grid.cells(), c.left, c.top, c.right, c.bottom), QString::fromUtf8(c.text))
            << c.left << "," << c.top;
    }
}

TEST(SelectionText, CtrlACtrlCAndTheContextMenuCopyTheSelection) {
    grid::TStringGrid grid;
    fill(grid);
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);  // nothing selected: nothing copied
    EXPECT_EQ(clipboard->text(), QStringLiteral("before"));
    QTest::keyClick(&grid, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QString::fromUtf8("1\tapple\t\r\n2\tpear \ttwo  lines\r\n3\tkiwi\tx\r\n[EOF]\t\t\r\n"));
    // A range of two cells, then Copy from the context menu.
    grid.selectionModel()->clear();
    grid.selectionModel()->select(QItemSelection(grid.model()->index(1, 0), grid.model()->index(2, 0)),
                                  QItemSelectionModel::Select);
    QTimer::singleShot(0, &grid, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions().front()->text(), QString::fromUtf8("コピー(&C)"));
        menu->actions().front()->trigger();
        menu->close();
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(10, 40), grid.viewport()->mapToGlobal(QPoint(10, 40)));
    QApplication::sendEvent(grid.viewport(), &menuEvent);
    EXPECT_EQ(clipboard->text(), QStringLiteral("2\r\n3\r\n"));
}

}  // namespace
