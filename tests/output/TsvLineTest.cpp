#include <gtest/gtest.h>

#include "output/TsvLine.h"

namespace {

std::string lineOf(const std::vector<std::string>& cells) {
    std::string built, out;
    for (const std::string& c : cells) output::appendCell(built, c);
    output::appendLine(out, built);
    return out;
}

TEST(TsvLine, CellsJoinedByTabsTrimmedAtBothEndsEndedByCrLf) {
    struct Case {
        std::vector<std::string> cells;
        std::string line;
    } cases[] = {
        {{"ID", "Name", "Note"}, "ID\tName\tNote\r\n"},
        {{"1", "apple", ""}, "1\tapple\r\n"},
        {{"", "pear", "box"}, "pear\tbox\r\n"},
        {{"", "", ""}, "\r\n"},
        {{" 7", "kiwi", "note "}, "7\tkiwi\tnote\r\n"},
        {{"", "", "x", "", ""}, "x\r\n"},
        {{"a", "", "b"}, "a\t\tb\r\n"},  // inner empty cells stay
        {{"a\tb", "c"}, "a\tb\tc\r\n"},  // a TAB inside a cell adds a field
        {{"line1\r\nline2", "z"}, "line1\r\nline2\tz\r\n"},
        {{std::string("\x01\x1f", 2), std::string("mid\0dle", 7), std::string(" \0", 2)},
         std::string("mid\0dle\r\n", 9)},
        {{"\xe3\x80\x80全角\xe3\x80\x80"}, "\xe3\x80\x80全角\xe3\x80\x80\r\n"},  // the ideographic space stays
        {{"\x7f", "!"}, "\x7f\t!\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lineOf(c.cells), c.line);
        // Appended after the lines before it, the line comes out the same
        // and the lines before it stay.
        for (const std::string before : {"", "a\tb\r\n", " \t\r\n"}) {
            std::string built, out = before;
            for (const std::string& cell : c.cells) output::appendCell(built, cell);
            output::appendLine(out, built);
            EXPECT_EQ(out, before + c.line);
        }
    }
}

}  // namespace
