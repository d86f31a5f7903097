#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "grid/model/CellStore.h"
#include "grid/model/PageMemory.h"
#include "grid/StringGrid.h"

namespace {

TEST(CellStore, KeepsTextsOfEveryLengthExactly) {
    grid::CellStore cells(3, 3);
    const std::string texts[] = {"", "7 bytes", "eight by", std::string("a\0b\tc\r\n", 7),
                                 std::string(70000, 'L'), std::string(65535, 'm'), "日本語のテキスト"};
    for (const std::string& t : texts) {
        cells.set(1, 2, t);
        EXPECT_EQ(cells.get(1, 2), t) << t.size();
        EXPECT_EQ(cells.get(0, 0), "");
    }
}

TEST(PageMemory, GivesZeroedWritableMemoryOfAtLeastTheSizeAskedFor) {
    for (std::size_t bytes : {std::size_t(1), std::size_t(4096), std::size_t(4097), (std::size_t(2) << 20) - 1,
                              std::size_t(2) << 20, (std::size_t(5) << 20) + 3}) {
        grid::PageMemory memory(bytes);
        ASSERT_NE(memory.data(), nullptr);
        ASSERT_GE(memory.size(), bytes);
        std::size_t nonZero = 0;
        for (std::size_t i = 0; i < memory.size(); i += 512) nonZero += memory.data()[i] != 0;
        EXPECT_EQ(nonZero + std::size_t(memory.data()[memory.size() - 1] != 0), 0u) << bytes;
        memory.data()[0] = 'a';
        memory.data()[memory.size() - 1] = 'z';
        grid::PageMemory moved(std::move(memory));
        EXPECT_EQ(memory.data(), nullptr);
        EXPECT_EQ(moved.data()[0], 'a');
        EXPECT_EQ(moved.data()[moved.size() - 1], 'z');
    }
    EXPECT_EQ(grid::PageMemory(0).data(), nullptr);
}

// Enough cells for the handles and the texts to take several huge pages.
TEST(CellStore, KeepsEveryCellOfABigTable) {
    grid::CellStore cells(3, 200000);
    for (int r = 0; r < cells.rows(); ++r) {
        cells.set(0, r, std::to_string(r));
        cells.set(1, r, "text of row " + std::to_string(r));
    }
    for (int r = 0; r < cells.rows(); r += 997) {
        EXPECT_EQ(cells.get(0, r), std::to_string(r));
        EXPECT_EQ(cells.get(1, r), "text of row " + std::to_string(r));
        EXPECT_EQ(cells.get(2, r), "");
    }
    EXPECT_EQ(cells.get(1, cells.rows() - 1), "text of row 199999");
}

// A store whose memory another thread made resident holds what a store
// made at once holds: empty cells first, then every text set, within the
// room made ready and beyond it, before and after a trim.
TEST(CellStore, AStoreMadeReadyOnAnotherThreadKeepsEveryText) {
    constexpr int kRows = 3000;
    const auto text = [](int c, int r) { return std::string(std::size_t(5 + (r * 7 + c) % 60), char('A' + c)) + std::to_string(r); };
    const struct {
        int rows;
        std::size_t textBytes;
    } cases[] = {{0, 0}, {kRows / 2, 1}, {kRows, 100000}, {kRows, std::size_t(5) << 20}, {kRows * 2, std::size_t(2) << 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows, " + std::to_string(c.textBytes) + " bytes");
        grid::CellStore cells(4, kRows);
        std::thread([&] { cells.makeResident(c.rows, c.textBytes); }).join();
        for (int r = 0; r < kRows; r += 101) ASSERT_EQ(cells.get(3, r), "");
        std::size_t bytes = 0;
        for (int r = 0; r < kRows; ++r) {
            for (int col = 0; col < 3; ++col) {
                cells.set(col, r, text(col, r));
                if (text(col, r).size() > 7) bytes += text(col, r).size();
            }
        }
        EXPECT_EQ(cells.textBytes(), bytes);
        for (int r = 0; r < kRows; ++r) {
            for (int col = 0; col < 3; ++col) ASSERT_EQ(cells.get(col, r), text(col, r));
            ASSERT_EQ(cells.get(3, r), "");
        }
        cells.trim(kRows / 3);
        cells.set(3, 0, std::string(300, 'z'));
        EXPECT_EQ(cells.get(3, 0), std::string(300, 'z'));
        for (int r = 0; r < kRows / 3; ++r)
            for (int col = 0; col < 3; ++col) ASSERT_EQ(cells.get(col, r), text(col, r));
    }
}

// The room made ready ahead, and what a trim leaves, may be smaller than
// a text set next (up to 64 KB - 1, the longest kept in the blocks): such a
// text gets a block of its own size, and every text before and after it
// stays as it was set.
TEST(CellStore, ATextLargerThanTheRoomAheadOrLeftByATrimGetsABlockThatHoldsIt) {
    constexpr std::size_t kLongest = 65535;
    const struct {
        const char* name;
        std::size_t ahead;   // room made ready (0: none)
        std::size_t filler;  // bytes of texts set first
        bool trimmed;        // a trim before the texts below
    } cases[] = {
        {"a page made ready, then larger texts", 1, 20, false},
        {"the last block made ready is a page", (std::size_t(2) << 20) + 1, std::size_t(2) << 20, false},
        {"after a trim", 0, 20, true},
        {"after a trim of a store made ready", 100, 20, true},
    };
    const std::size_t lengths[] = {5000, kLongest, 8, 4097, 60000, kLongest};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid::CellStore cells(1, 200);
        if (c.ahead > 0) cells.makeResident(200, c.ahead);
        std::vector<std::string> set;
        const auto put = [&](std::string text) {
            cells.set(0, int(set.size()), text);
            set.push_back(std::move(text));
        };
        for (std::size_t bytes = 0; bytes < c.filler; bytes += std::min<std::size_t>(kLongest, c.filler - bytes))
            put(std::string(std::min<std::size_t>(kLongest, c.filler - bytes), char('a' + set.size() % 26)));
        if (c.trimmed) cells.trim(200);
        for (const std::size_t length : lengths) put(std::string(length, char('A' + set.size() % 26)));
        for (std::size_t r = 0; r < set.size(); ++r) ASSERT_EQ(cells.get(0, int(r)), set[r]) << r;
    }
}

TEST(StringGrid, AddedColumnsGetTheDefaultWidthAndTheMinimumIsOneByOne) {
    grid::TStringGrid g;
    g.setColWidth(0, 100);
    g.setColCount(7);
    EXPECT_EQ(g.colWidth(0), 100);
    EXPECT_EQ(g.colWidth(6), 64);
    g.setColCount(0);
    g.setRowCount(0);
    EXPECT_EQ(g.colCount(), 1);
    EXPECT_EQ(g.rowCount(), 1);
    EXPECT_EQ(g.colWidth(0), 100);
}

TEST(StringGrid, RowZeroIsTheHeaderAndTheRestAreModelRows) {
    grid::TStringGrid g;
    g.setCell(1, 0, "Name");
    g.setCell(1, 1, "line1\nline2");
    EXPECT_EQ(g.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
    EXPECT_EQ(g.model()->rowCount(), 1);
    EXPECT_EQ(g.model()->data(g.model()->index(0, 1)).toString(), QStringLiteral("line1 line2"));
    EXPECT_EQ(g.editTriggers(), QAbstractItemView::NoEditTriggers);
}

}  // namespace
