#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/TsvStream.h"

namespace {

// A record of the stream: each cell as (column, text), in the order given.
using Cells = std::vector<std::pair<int, std::string>>;

std::string streamed(const std::vector<std::string>& header, const std::vector<Cells>& records) {
    std::string out;
    output::TsvStream stream([&out](std::string_view bytes) { out.append(bytes); });
    stream.setColumnCount(static_cast<int>(header.size()));
    for (std::size_t c = 0; c < header.size(); ++c) stream.setHeader(static_cast<int>(c), header[c]);
    stream.setRecordCount(static_cast<long long>(records.size()));
    int row = 1;
    for (const Cells& record : records) {
        for (const auto& [column, text] : record) {
            std::string given = text;
            stream.setCell(column, row, std::move(given));
        }
        stream.recordDone(row++);
    }
    stream.finish();
    return out;
}

// Whatever order the cells of a record come in, and whichever are left out,
// the line holds each in its column; a line is trimmed of blanks at both
// ends (a cell's own tab among them) and ended by CR LF.
TEST(TsvStream, EachCellInItsColumnWhateverTheOrder) {
    const std::vector<std::string> header = {"A", "B", "C"};
    struct Case {
        const char* what;
        Cells record;
        const char* line;
    } cases[] = {
        {"in order", {{0, "1"}, {1, "two"}, {2, "3"}}, "1\ttwo\t3\r\n"},
        {"reversed", {{2, "3"}, {1, "two"}, {0, "1"}}, "1\ttwo\t3\r\n"},
        {"in order, then out of it", {{0, "1"}, {1, "two"}, {0, "one"}, {2, "3"}}, "one\ttwo\t3\r\n"},
        {"out of order at the second", {{0, "1"}, {2, "3"}, {1, "two"}}, "1\ttwo\t3\r\n"},
        {"the last left out", {{0, "1"}, {1, "two"}}, "1\ttwo\r\n"},
        {"the first left out", {{1, "two"}, {2, "3"}}, "two\t3\r\n"},
        {"none", {}, "\r\n"},
        {"tabs and blanks in cells", {{0, " \tx"}, {1, "a\tb"}, {2, "y \t"}}, "x\ta\tb\ty\r\n"},
        {"a middle cell empty", {{0, "1"}, {1, ""}, {2, "3"}}, "1\t\t3\r\n"},
    };
    for (const Case& c : cases) {
        // Each record between two in order, so that what one leaves behind
        // would show in the next.
        const Cells plain = {{0, "p"}, {1, "q"}, {2, "r"}};
        EXPECT_EQ(streamed(header, {plain, c.record, plain}),
                  std::string("A\tB\tC\r\np\tq\tr\r\n") + c.line + "p\tq\tr\r\n")
            << c.what;
    }
}

TEST(TsvStream, WritesInPiecesOfWholeLines) {
    std::vector<std::string> pieces;
    output::TsvStream stream([&pieces](std::string_view bytes) { pieces.emplace_back(bytes); });
    stream.setColumnCount(2);
    stream.setHeader(0, "id");
    stream.setHeader(1, "text");
    stream.setRecordCount(3000);
    const std::string text(1000, 'x');
    for (int row = 1; row <= 3000; ++row) {
        stream.setCell(0, row, std::to_string(row));
        std::string given = text;
        stream.setCell(1, row, std::move(given));
        stream.recordDone(row);
    }
    stream.finish();
    ASSERT_GT(pieces.size(), 1u);
    std::string all;
    for (const std::string& piece : pieces) {
        EXPECT_EQ(piece.substr(piece.size() - 2), "\r\n");
        all += piece;
    }
    EXPECT_EQ(all.substr(0, 9), "id\ttext\r\n");
    EXPECT_EQ(all.size(), 9 + 9 * 1004u + 90 * 1005u + 900 * 1006u + 2001 * 1007u);
}

}  // namespace
