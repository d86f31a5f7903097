// The grid's cells in blocks of rows: blocks handed over are kept as they
// came, cells written one at a time find or make their block, and a change
// of size keeps exactly the texts inside both sizes.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <string>
#include <vector>

#include "grid/model/GridCells.h"
#include "grid/model/GridModel.h"

namespace {

using grid::CellStore;
using grid::GridCells;
using Rows = std::vector<std::vector<std::string>>;

Rows rowsOf(const GridCells& cells) {
    Rows out;
    cells.forEachRow(0, cells.rows(), [&](int r, const GridCells::Row& row) {
        std::vector<std::string> texts;
        for (int c = 0; c < cells.cols(); ++c) {
            texts.emplace_back(row[c]);
            EXPECT_EQ(row[c], cells.get(c, r)) << c << "," << r;
        }
        out.push_back(texts);
    });
    return out;
}

// A block of `rows` rows whose cells name their place, as "tag c,r".
CellStore block(int cols, int rows, const std::string& tag) {
    CellStore store(cols, rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) store.set(c, r, tag + " " + std::to_string(c) + "," + std::to_string(r));
    return store;
}

TEST(GridCells, ABlockHandedOverIsKeptAsItCameNotCopied) {
    GridCells cells(2, 10);
    CellStore rows = block(2, 4, "long text");
    const char* stored = rows.get(1, 2).data();
    cells.putRows(3, std::move(rows), 4);
    EXPECT_EQ(cells.blockCount(), 1u);
    EXPECT_EQ(cells.get(1, 5), "long text 1,2");
    EXPECT_EQ(cells.get(1, 5).data(), stored);
    EXPECT_EQ(cells.get(0, 2), "");
    EXPECT_EQ(cells.get(0, 7), "");
}

TEST(GridCells, OnlyTheRowsHandedOverAreShownOfABlock) {
    GridCells cells(3, 10);
    // A block of five rows of which three are handed over, of fewer columns
    // than the grid.
    cells.putRows(1, block(2, 5, "b"), 3);
    EXPECT_EQ(rowsOf(cells), (Rows{{"", "", ""},
                                   {"b 0,0", "b 1,0", ""},
                                   {"b 0,1", "b 1,1", ""},
                                   {"b 0,2", "b 1,2", ""},
                                   {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}}));
    // A cell beyond the block's columns is written: the row keeps its texts.
    cells.set(2, 2, "third");
    EXPECT_EQ(cells.get(0, 2), "b 0,1");
    EXPECT_EQ(cells.get(2, 2), "third");
    EXPECT_EQ(cells.get(1, 3), "b 1,2");
}

// Rows handed over take the place of what was there, whatever the blocks it
// was in; the rows around them keep their texts.
TEST(GridCells, RowsHandedOverReplaceExactlyTheirRows) {
    struct Case {
        const char* what;
        int first, count;
    } cases[] = {
        {"inside one block", 3, 2},
        {"the start of a block", 1, 2},
        {"the end of a block", 5, 2},
        {"across two blocks and a gap", 5, 6},
        {"a whole block and more", 0, 8},
        {"the last rows", 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridCells cells(2, 12);
        cells.putRows(1, block(2, 6, "old"), 6);   // rows 1-6
        cells.putRows(8, block(2, 2, "next"), 2);  // rows 8-9
        Rows expected = rowsOf(cells);
        cells.putRows(c.first, block(2, c.count, "new"), c.count);
        for (int r = c.first; r < c.first + c.count; ++r)
            for (int col = 0; col < 2; ++col)
                expected[std::size_t(r)][std::size_t(col)] =
                    "new " + std::to_string(col) + "," + std::to_string(r - c.first);
        EXPECT_EQ(rowsOf(cells), expected);
        // Written again afterwards, every row finds its place.
        for (int r = 0; r < 12; ++r) cells.set(1, r, "row " + std::to_string(r));
        for (int r = 0; r < 12; ++r) {
            EXPECT_EQ(cells.get(0, r), expected[std::size_t(r)][0]) << r;
            EXPECT_EQ(cells.get(1, r), "row " + std::to_string(r));
        }
    }
}

TEST(GridCells, ANewSizeKeepsTheTextsInsideBothSizesAndNoOthers) {
    GridCells cells(3, 6);
    cells.putRows(1, block(3, 4, "b"), 4);
    cells.set(2, 0, "header");
    cells.set(1, 5, std::string(70000, 'L'));
    cells.set(2, 2, std::string(100000, 'x'));
    cells.resize(2, 4);
    EXPECT_EQ(rowsOf(cells), (Rows{{"", ""}, {"b 0,0", "b 1,0"}, {"b 0,1", "b 1,1"}, {"b 0,2", "b 1,2"}}));
    // What left the size comes back empty.
    cells.resize(3, 7);
    EXPECT_EQ(rowsOf(cells), (Rows{{"", "", ""},
                                   {"b 0,0", "b 1,0", ""},
                                   {"b 0,1", "b 1,1", ""},
                                   {"b 0,2", "b 1,2", ""},
                                   {"", "", ""}, {"", "", ""}, {"", "", ""}}));
    cells.set(2, 1, "again");
    EXPECT_EQ(cells.get(2, 1), "again");
    EXPECT_EQ(cells.get(2, 2), "");
}

TEST(GridCells, CellsWrittenOneAtATimeKeepTheirTexts) {
    for (const bool upwards : {false, true}) {
        SCOPED_TRACE(upwards ? "last row first" : "first row first");
        GridCells cells(4, 3000);
        for (int i = 0; i < 3000; ++i) {
            const int r = upwards ? 2999 - i : i;
            if (r % 3 == 2) cells.set(r % 4, r, "cell " + std::to_string(r));
        }
        for (int r = 0; r < 3000; ++r) {
            for (int c = 0; c < 4; ++c) {
                const bool written = r % 3 == 2 && c == r % 4;
                ASSERT_EQ(cells.get(c, r), written ? "cell " + std::to_string(r) : "") << c << "," << r;
            }
        }
        // Rows written in order share blocks.
        if (!upwards) {
            EXPECT_LT(cells.blockCount(), 3000u / 100);
        }
    }
}

TEST(CellStore, ATrimmedStoreKeepsItsFirstRowsAndTakesMoreTexts) {
    CellStore store(2, 1000);
    for (int r = 0; r < 600; ++r) {
        store.set(0, r, "text of row " + std::to_string(r));
        store.set(1, r, std::string(r % 3 == 0 ? 70000 : 3, 'x'));
    }
    store.trim(600);
    EXPECT_EQ(store.rows(), 600);
    for (int r = 0; r < 600; r += 7) {
        EXPECT_EQ(store.get(0, r), "text of row " + std::to_string(r));
        EXPECT_EQ(store.get(1, r).size(), r % 3 == 0 ? 70000u : 3u);
    }
    store.set(0, 599, "a longer text after the trim");
    EXPECT_EQ(store.get(0, 599), "a longer text after the trim");
    EXPECT_EQ(store.get(0, 598), "text of row 598");
}

// The view sees the rows of a load as they are put, then the end marker's
// row: the grid holds the rows put, as many as came.
TEST(GridModel, TheViewSeesTheRowsOfALoadAsTheyArePut) {
    grid::GridModel model;
    model.setColCount(2);
    model.setRowCount(6);
    model.setCell(0, 2, "before");
    model.setCell(0, 5, "before");
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy header(&model, &QAbstractItemModel::headerDataChanged);
    model.setCell(1, 0, "Name");
    EXPECT_EQ(header.count(), 1);
    model.beginRows();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.cells().rows(), 1);
    model.putRows(1, block(2, 2, "a"), 2);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.cells().get(0, 2), "a 0,1");
    EXPECT_EQ(model.data(model.index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("a 1,1"));
    model.putRows(3, block(2, 3, "b"), 1);
    EXPECT_EQ(model.rowCount(), 3);
    model.endRows("[EOF]");
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.cells().rows(), 5);
    ASSERT_EQ(inserted.count(), 3);
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), 1);
    EXPECT_EQ(inserted[1][1].toInt(), 2);
    EXPECT_EQ(inserted[1][2].toInt(), 2);
    EXPECT_EQ(inserted[2][1].toInt(), 3);
    EXPECT_EQ(inserted[2][2].toInt(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Name"));
    EXPECT_EQ(model.cells().get(0, 3), "b 0,0");
    EXPECT_EQ(model.cells().get(0, 4), "[EOF]");
    EXPECT_EQ(model.cells().get(1, 4), "");
    EXPECT_EQ(model.cells().get(0, 5), "");  // beyond the rows: nothing of the rows before
}

// A load that ends without a marker (after a failure) still ends with a row
// of its own below the records: the export, which leaves out the last row,
// writes every record read.
TEST(GridModel, AnEmptyMarkerLeavesAnEmptyLastRow) {
    grid::GridModel model;
    model.setColCount(1);
    model.beginRows();
    model.putRows(1, block(1, 2, "r"), 2);
    model.endRows("");
    EXPECT_EQ(model.cells().rows(), 4);
    EXPECT_EQ(model.cells().get(0, 2), "r 0,1");
    EXPECT_EQ(model.cells().get(0, 3), "");
    EXPECT_EQ(model.rowCount(), 3);
}

#ifndef NDEBUG
// A cell outside the size, or rows beyond those of the block handed over,
// would read or write memory that is not the cells': the builds with
// assertions (Debug, the sanitizer build) stop there.
TEST(GridModelDeathTest, ACellOutsideTheSizeOrRowsBeyondTheirBlockStopTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    grid::GridModel model;  // five columns, two rows
    EXPECT_DEATH(model.setCell(5, 0, "x"), "col < cells_.cols");
    EXPECT_DEATH(model.setCell(0, 2, "x"), "row < cells_.rows");
    EXPECT_DEATH(model.setCell(-1, 1, "x"), "col >= 0");
    EXPECT_DEATH(model.putRows(1, block(5, 2, "b"), 3), "count <= rows.rows");
    EXPECT_DEATH(model.putRows(0, block(5, 2, "b"), 1), "first >= 1");
    GridCells cells(2, 4);
    EXPECT_DEATH(cells.set(2, 0, "x"), "col < cols_");
    EXPECT_DEATH(cells.putRows(3, block(2, 2, "b"), 2), "first \\+ count <= rows_");
    const CellStore store = block(2, 3, "s");
    EXPECT_DEATH(store.get(0, 3), "row < rows_");
    EXPECT_DEATH(store.get(2, 0), "col < cols_");
    // Inside the size nothing stops.
    model.setCell(4, 1, "last cell");
    EXPECT_EQ(model.cells().get(4, 1), "last cell");
}
#endif

}  // namespace
