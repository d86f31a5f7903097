// Export of the grid to a tab-separated text file.

#include "export/PutTsv.h"

#include "export/TsvLine.h"
#include "platform/FileWriter.h"

namespace tsv {

namespace {

// The header row and every data row; the end marker row is not written.
// Each data row is a step of the work.
std::string gridText(const grid::TStringGrid& grid, platform::LongWork& work) {
    const int rows = grid.rowCount();
    // Room for the whole text at once: trimming only takes bytes away.
    std::size_t room = 0;
    for (int r = 0; r <= rows - 2; ++r) {
        for (int c = 0; c < grid.colCount(); ++c) room += grid.cell(c, r).size() + 1;
        room += kLineEnd.size();
    }
    std::string out;
    out.reserve(room);
    std::string line;
    work.setTotal(rows - 2);
    for (int r = 0; r <= rows - 2; ++r) {
        line.clear();
        for (int c = 0; c < grid.colCount(); ++c) appendCell(line, grid.cell(c, r));
        appendLine(out, line);
        work.step(r);
    }
    return out;
}

}  // namespace

void writeGridFile(const grid::TStringGrid& grid, const std::string& path, platform::LongWork& work) {
    platform::writeWholeFile(path, gridText(grid, work));
}

}  // namespace tsv
